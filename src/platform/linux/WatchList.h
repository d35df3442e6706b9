#pragma once

#include "platform/Workspace.h"
#include "platform/linux/ProcReader.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

// One watched (protected) application: the process name it is stored under and its entry's path.
struct WatchEntry {
    QString name;
    QString path;
};

// The watched applications as the exec watcher matches them: a program by the identity of its executable file
// (so that every hard link of it counts), then by process name; an application written as a script by the
// identity of the script its shell or interpreter runs, then by the script's name. A shell, an interpreter or
// env is never watched itself, by file or by name: it runs every other script too. Paths are in the
// file-system encoding, as /proc gives them.
struct WatchList {
    std::vector<WatchEntry> entries;
    // The canonical file each entry is watched by, in the entries' order; empty for one that leads to no file,
    // or to a shell, interpreter or env.
    std::vector<std::string> files;
    // Canonical watched file (program or script) -> index of the first entry that leads to it, in the
    // protected list's order.
    std::unordered_map<std::string, size_t> executables;
    // Those of the watched files that are scripts (not ELF programs).
    std::unordered_set<std::string> scripts;
    std::unordered_map<std::string, size_t> byName;
    std::unordered_map<std::string, size_t> byScriptName;
    std::unordered_map<FileId, size_t, FileIdHash> byIdentity;
    std::unordered_map<FileId, size_t, FileIdHash> byScript;

    static WatchList from(const QList<WatchedApplication>& apps);

    // Reads the identities of the watched files again (a package update replaces the file).
    void refreshIdentities();

    // The watched entry of a process whose executable has identity `id` and file name `name`; null when
    // it is not watched.
    const WatchEntry* entryFor(const FileId& id, std::string_view name) const;
    // The same for an executable known by path only.
    const WatchEntry* entryFor(const std::string& executable) const;
    // The watched entry of a script with identity `id` and file name `name`; null when it is not watched.
    const WatchEntry* scriptEntryFor(const FileId& id, std::string_view name) const;
    bool hasScripts() const { return !scripts.empty(); }
};

// The canonical file of a watched entry: for a desktop entry the program of its Exec= line (after `env` and
// VAR=value words, looked up in PATH when it has no slash), which must be executable; else the path itself, a
// program or a script, whatever its mode. Empty when it leads to no such file.
QString watchedFile(const QString& entryPath);

// The canonical path of an executable file, looked up in PATH when `program` has no slash; empty when it
// leads to no executable file.
QString canonicalExecutable(const QString& program);

// Splits an Exec= value into words: blanks separate them, double quotes group them, and inside quotes a
// backslash escapes the next character.
QStringList execWords(const QString& exec);

} // namespace platform
