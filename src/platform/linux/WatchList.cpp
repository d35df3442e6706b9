#include "WatchList.h"

#include "BaseName.h"
#include "DesktopEntryFile.h"
#include "Interpreters.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cstring>
#include <fstream>

namespace platform {

QStringList execWords(const QString& exec) {
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                word.append(exec[++i]);
            } else if (c == '"') {
                quoted = false;
            } else {
                word.append(c);
            }
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord) {
                words.append(word);
                word.clear();
                inWord = false;
            }
        } else {
            word.append(c);
            inWord = true;
        }
    }
    if (inWord) {
        words.append(word);
    }
    return words;
}

namespace {

QString execProgram(const QString& exec) {
    for (const QString& word : execWords(exec)) {
        const bool isEnv = word == QLatin1String("env") || word.endsWith(QLatin1String("/env"));
        const qsizetype equals = word.indexOf('=');
        const bool isAssignment = equals > 0 && !word.left(equals).contains('/');
        if (!isEnv && !isAssignment) {
            return word;
        }
    }
    return {};
}

} // namespace

QString canonicalExecutable(const QString& program) {
    if (program.isEmpty()) {
        return {};
    }
    const QString found = program.contains('/') ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(found);
    if (found.isEmpty() || !info.isAbsolute() || !info.isFile() || !info.isExecutable()) {
        return {};
    }
    return info.canonicalFilePath();
}

QString watchedFile(const QString& entryPath) {
    if (entryPath.endsWith(QLatin1String(".desktop"))) {
        return canonicalExecutable(execProgram(desktopEntryValue(entryPath, QStringLiteral("Exec"))));
    }
    // What the probe found: a program, or a script or archive that its interpreter reads, which needs no
    // execute bit (Debian installs jars and many scripts 0644).
    const QFileInfo info(entryPath);
    return info.isAbsolute() && info.isFile() ? info.canonicalFilePath() : QString();
}

namespace {

// A file the kernel runs through the interpreter its "#!" line names, rather than an ELF program. A file
// that cannot be read is taken for a program: no interpreter could read it either.
bool isScript(const std::string& file) {
    constexpr char kElfMagic[4] = {0x7f, 'E', 'L', 'F'};
    std::ifstream stream(file, std::ios::binary);
    char magic[sizeof kElfMagic] = {};
    return stream.read(magic, sizeof magic) && std::memcmp(magic, kElfMagic, sizeof magic) != 0;
}

// The entry of a file by its identity, else by its name.
const WatchEntry* entryIn(const std::vector<WatchEntry>& entries,
                          const std::unordered_map<FileId, size_t, FileIdHash>& byFile,
                          const std::unordered_map<std::string, size_t>& byName, const FileId& id,
                          std::string_view name) {
    if (const auto it = byFile.find(id); it != byFile.end()) {
        return &entries[it->second];
    }
    if (byName.empty()) {
        return nullptr;
    }
    const auto it = byName.find(std::string(name));
    return it != byName.end() ? &entries[it->second] : nullptr;
}

} // namespace

WatchList WatchList::from(const QList<WatchedApplication>& apps) {
    WatchList list;
    for (const WatchedApplication& app : apps) {
        const size_t index = list.entries.size();
        list.entries.push_back({app.processName, app.path});
        const std::string executable = QFile::encodeName(watchedFile(app.path)).toStdString();
        const bool script = !executable.empty() && isScript(executable);
        const bool watched = !executable.empty() && !interpreters::runsOtherPrograms(executable);
        if (watched) {
            list.executables.try_emplace(executable, index);
            if (script) {
                list.scripts.insert(executable);
            }
        }
        list.files.push_back(watched ? executable : std::string());
        const std::string name = QFile::encodeName(app.processName).toStdString();
        if (!name.empty() && !interpreters::runsOtherPrograms(name)) {
            (script ? list.byScriptName : list.byName).try_emplace(name, index);
        }
    }
    list.refreshIdentities();
    return list;
}

void WatchList::refreshIdentities() {
    byIdentity.clear();
    byScript.clear();
    for (const auto& [executable, index] : executables) {
        if (const std::optional<FileId> id = fileIdentity(executable)) {
            // Two entries of one file: the first in the list names it.
            auto& byFile = scripts.count(executable) != 0 ? byScript : byIdentity;
            auto [it, added] = byFile.try_emplace(*id, index);
            if (!added && index < it->second) {
                it->second = index;
            }
        }
    }
}

const WatchEntry* WatchList::entryFor(const FileId& id, std::string_view name) const {
    return entryIn(entries, byIdentity, byName, id, name);
}

const WatchEntry* WatchList::scriptEntryFor(const FileId& id, std::string_view name) const {
    return entryIn(entries, byScript, byScriptName, id, name);
}

const WatchEntry* WatchList::entryFor(const std::string& executable) const {
    return entryFor(fileIdentity(executable).value_or(FileId{}), baseName(executable));
}

} // namespace platform
