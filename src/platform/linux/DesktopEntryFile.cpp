#include "DesktopEntryFile.h"

#include <QFile>
#include <QLocale>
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

QHash<QString, QString> desktopEntryValues(const QString& desktopFile,
                                           const std::function<bool(QByteArrayView)>& wanted) {
    QHash<QString, QString> values;
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return values;
    }
    // Read as bytes: keys are ASCII, and only the values kept are worth decoding. Asked for no more than the
    // file holds, since read() first makes room for all that is asked.
    const QByteArray text = file.read(qBound(qint64(0), file.size(), kMaxEntrySize));
    bool inMainGroup = false;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            end = text.size();
        }
        const QByteArrayView line = QByteArrayView(text).sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inMainGroup || equals <= 0) {
            continue;
        }
        const QByteArrayView key = line.first(equals).trimmed();
        if (wanted && !wanted(key)) {
            continue;
        }
        const QString name = QString::fromUtf8(key);
        if (!values.contains(name)) {
            values.insert(name, unescapeValue(QString::fromUtf8(line.sliced(equals + 1).trimmed())));
        }
    }
    return values;
}

QString desktopEntryValue(const QString& desktopFile, const QString& key) {
    const QByteArray wanted = key.toUtf8();
    return desktopEntryValues(desktopFile, [&wanted](QByteArrayView candidate) { return candidate == wanted; })
        .value(key);
}

QString localisedValue(const QHash<QString, QString>& values, const QString& key) {
    const QString locale = QLocale().name(); // e.g. de_DE
    for (const QString& localised : {QStringLiteral("%1[%2]").arg(key, locale),
                                     QStringLiteral("%1[%2]").arg(key, locale.section(QLatin1Char('_'), 0, 0)), key}) {
        if (const QString value = values.value(localised); !value.isEmpty()) {
            return value;
        }
    }
    return {};
}

} // namespace platform
