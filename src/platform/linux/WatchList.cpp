#include "WatchList.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace platform {
namespace {

// Desktop entries are small text files; a larger one is not read past this.
constexpr qint64 kMaxEntrySize = 1024 * 1024;

// The escapes of a desktop entry's string values (\s, \n, \t, \r, \\).
QString unescapeValue(const QString& raw) {
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            value.append(raw[i]);
            continue;
        }
        const QChar next = raw[++i];
        if (next == 's') {
            value.append(' ');
        } else if (next == 'n') {
            value.append('\n');
        } else if (next == 't') {
            value.append('\t');
        } else if (next == 'r') {
            value.append('\r');
        } else {
            value.append(next);
        }
    }
    return value;
}

// The Exec= value of the [Desktop Entry] group (actions and other groups do not count).
QString execValue(const QString& desktopFile) {
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    bool inMainGroup = false;
    for (const QString& rawLine : QString::fromUtf8(file.read(kMaxEntrySize)).split('\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inMainGroup && equals > 0 && line.left(equals).trimmed() == QLatin1String("Exec")) {
            return unescapeValue(line.mid(equals + 1).trimmed());
        }
    }
    return {};
}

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
        return canonicalExecutable(execProgram(execValue(entryPath)));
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
