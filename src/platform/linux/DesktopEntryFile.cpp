#include "DesktopEntryFile.h"

#include <QFile>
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

} // namespace

QString desktopEntryValue(const QString& desktopFile, const QString& key) {
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    bool inMainGroup = false;
    for (const QString& rawLine : QString::fromUtf8(file.read(kMaxEntrySize)).split('\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inMainGroup && equals > 0 && line.left(equals).trimmed() == key) {
            return unescapeValue(line.mid(equals + 1).trimmed());
        }
    }
    return {};
}

} // namespace platform
