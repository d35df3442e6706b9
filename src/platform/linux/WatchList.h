#pragma once

#include "platform/Workspace.h"

#include <QString>

#include <string>
#include <unordered_map>

namespace platform {

// The watched applications as the exec watcher matches them: by resolved executable, then by process name.
// Keys are in the file-system encoding, as /proc gives them.
struct WatchList {
    std::unordered_map<std::string, QString> byExecutable; // canonical executable -> entry
    std::unordered_map<std::string, QString> byName;       // process name -> entry

    static WatchList from(const QList<WatchedApplication>& apps);

    // The watched entry a process running `executable` belongs to; null when it is not watched.
    const QString* entryFor(const std::string& executable) const;
};

// The canonical executable of a watched entry: for a desktop entry the program of its Exec= line (after `env`
// and VAR=value words, looked up in PATH when it has no slash), else the path itself. Empty when it does not
// lead to an executable file.
QString watchedExecutable(const QString& entryPath);

} // namespace platform
