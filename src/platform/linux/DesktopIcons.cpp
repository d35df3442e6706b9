#include "DesktopIcons.h"

#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

namespace platform {
namespace {

// Desktop entries are small text files; a larger one is not read past this.
constexpr qint64 kMaxEntrySize = 1024 * 1024;

// The escapes a desktop entry's string values may hold.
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

// The Icon= value of the entry's [Desktop Entry] group, unescaped; empty when there is none. Other groups
// (actions) and localised keys (Icon[de]) do not count.
QString desktopEntryIcon(const QString& desktopFile) {
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    const QStringList lines = QString::fromUtf8(file.read(kMaxEntrySize)).split('\n');
    bool inMainGroup = false;
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inMainGroup || equals < 0 || line.left(equals).trimmed() != QLatin1String("Icon")) {
            continue;
        }
        return unescapeValue(line.mid(equals + 1).trimmed());
    }
    return {};
}

QPixmap pixmapOf(const QIcon& icon, int pixelSize) {
    if (icon.isNull()) {
        return {};
    }
    return icon.pixmap(QSize(pixelSize, pixelSize));
}

QPixmap entryPixmap(const QString& desktopFile, int pixelSize) {
    const QString value = desktopEntryIcon(desktopFile);
    if (value.isEmpty()) {
        return {};
    }
    if (QDir::isAbsolutePath(value)) {
        return QFileInfo(value).isFile() ? pixmapOf(QIcon(value), pixelSize) : QPixmap();
    }
    return pixmapOf(QIcon::fromTheme(value), pixelSize);
}

QPixmap filePixmap(const QFileInfo& file, int pixelSize) {
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(file);
    for (const QString& name : {mime.iconName(), mime.genericIconName()}) {
        if (name.isEmpty()) {
            continue;
        }
        const QPixmap themed = pixmapOf(QIcon::fromTheme(name), pixelSize);
        if (!themed.isNull()) {
            return themed;
        }
    }
    return pixmapOf(QFileIconProvider().icon(file), pixelSize);
}

} // namespace

QPixmap DesktopIcons::iconFor(const QString& path, int pixelSize) const {
    const QFileInfo file(path);
    if (pixelSize <= 0 || !file.exists()) {
        return {};
    }
    if (file.suffix() == QLatin1String("desktop")) {
        const QPixmap fromEntry = entryPixmap(path, pixelSize);
        if (!fromEntry.isNull()) {
            return fromEntry;
        }
    }
    return filePixmap(file, pixelSize);
}

} // namespace platform
