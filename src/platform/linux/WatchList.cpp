#include "WatchList.h"

#include "DesktopEntryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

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

QString watchedExecutable(const QString& entryPath) {
    if (entryPath.endsWith(QLatin1String(".desktop"))) {
        return canonicalExecutable(execProgram(desktopEntryValue(entryPath, QStringLiteral("Exec"))));
    }
    return canonicalExecutable(entryPath);
}

WatchList WatchList::from(const QList<WatchedApplication>& apps) {
    WatchList list;
    for (const WatchedApplication& app : apps) {
        const size_t index = list.entries.size();
        list.entries.push_back({app.processName, app.path});
        const QString executable = watchedExecutable(app.path);
        if (!executable.isEmpty()) {
            list.executables.try_emplace(QFile::encodeName(executable).toStdString(), index);
        }
        if (!app.processName.isEmpty()) {
            list.byName.try_emplace(QFile::encodeName(app.processName).toStdString(), index);
        }
    }
    list.refreshIdentities();
    return list;
}

void WatchList::refreshIdentities() {
    byIdentity.clear();
    for (const auto& [executable, index] : executables) {
        if (const std::optional<FileId> id = fileIdentity(executable)) {
            // Two entries of one file: the first in the list names it.
            auto [it, added] = byIdentity.try_emplace(*id, index);
            if (!added && index < it->second) {
                it->second = index;
            }
        }
    }
}

const WatchEntry* WatchList::entryFor(const FileId& id, std::string_view name) const {
    if (const auto it = byIdentity.find(id); it != byIdentity.end()) {
        return &entries[it->second];
    }
    if (byName.empty()) {
        return nullptr;
    }
    const auto it = byName.find(std::string(name));
    return it != byName.end() ? &entries[it->second] : nullptr;
}

const WatchEntry* WatchList::entryFor(const std::string& executable) const {
    return entryFor(fileIdentity(executable).value_or(FileId{}), baseName(executable));
}

std::string_view baseName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace platform
