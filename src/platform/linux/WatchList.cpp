#include "WatchList.h"

#include "DesktopEntryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace platform {
namespace {

// Splits an Exec= value into words: blanks separate them, double quotes group them, and inside quotes a
// backslash escapes the next character.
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

} // namespace

QString watchedExecutable(const QString& entryPath) {
    if (entryPath.endsWith(QLatin1String(".desktop"))) {
        return canonicalExecutable(execProgram(desktopEntryValue(entryPath, QStringLiteral("Exec"))));
    }
    return canonicalExecutable(entryPath);
}

WatchList WatchList::from(const QList<WatchedApplication>& apps) {
    WatchList list;
    for (const WatchedApplication& app : apps) {
        const QString executable = watchedExecutable(app.path);
        if (!executable.isEmpty()) {
            // The first entry of an executable names it, as in the protected list's order.
            list.byExecutable.try_emplace(QFile::encodeName(executable).toStdString(), app.path);
        }
        if (!app.processName.isEmpty()) {
            list.byName.try_emplace(QFile::encodeName(app.processName).toStdString(), app.path);
        }
    }
    return list;
}

const QString* WatchList::entryFor(const std::string& executable) const {
    if (const auto it = byExecutable.find(executable); it != byExecutable.end()) {
        return &it->second;
    }
    if (byName.empty()) {
        return nullptr;
    }
    const auto it = byName.find(executable.substr(executable.rfind('/') + 1));
    return it != byName.end() ? &it->second : nullptr;
}

} // namespace platform
