#pragma once

#include "platform/Workspace.h"
#include "platform/linux/ProcReader.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// One watched (protected) application: the process name it is stored under and its entry's path.
struct WatchEntry {
    QString name;
    QString path;
};

// The watched applications as the exec watcher matches them: by the identity of the executable file
// (so that every hard link of it counts), then by process name. Paths are in the file-system encoding,
// as /proc gives them.
struct WatchList {
    std::vector<WatchEntry> entries;
    // Canonical executable -> index of the first entry that leads to it, in the protected list's order.
    std::unordered_map<std::string, size_t> executables;
    std::unordered_map<std::string, size_t> byName;
    std::unordered_map<FileId, size_t, FileIdHash> byIdentity;

    static WatchList from(const QList<WatchedApplication>& apps);

    // Reads the identities of the executables again (a package update replaces the file).
    void refreshIdentities();

    // The watched entry of a process whose executable has identity `id` and file name `name`; null when
    // it is not watched.
    const WatchEntry* entryFor(const FileId& id, std::string_view name) const;
    // The same for an executable known by path only.
    const WatchEntry* entryFor(const std::string& executable) const;
};

// The canonical executable of a watched entry: for a desktop entry the program of its Exec= line (after `env`
// and VAR=value words, looked up in PATH when it has no slash), else the path itself. Empty when it does not
// lead to an executable file.
QString watchedExecutable(const QString& entryPath);

// The canonical path of an executable file, looked up in PATH when `program` has no slash; empty when it
// leads to no executable file.
QString canonicalExecutable(const QString& program);

// Splits an Exec= value into words: blanks separate them, double quotes group them, and inside quotes a
// backslash escapes the next character.
QStringList execWords(const QString& exec);

// The file name of a path.
std::string_view baseName(std::string_view path);

} // namespace platform
