#include "DesktopIcons.h"

#include "DesktopEntryFile.h"

#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

namespace platform {
namespace {

QPixmap pixmapOf(const QIcon& icon, int pixelSize) {
    if (icon.isNull()) {
        return {};
    }
    return icon.pixmap(QSize(pixelSize, pixelSize));
}

QPixmap entryPixmap(const QString& desktopFile, int pixelSize) {
    const QString value = desktopEntryValue(desktopFile, QStringLiteral("Icon"));
    if (value.isEmpty()) {
        return {};
    }
    if (QDir::isAbsolutePath(value)) {
        return QFileInfo(value).isFile() ? pixmapOf(QIcon(value), pixelSize) : QPixmap();
    }
    return pixmapOf(QIcon::fromTheme(value), pixelSize);
}

// The type is told from the name alone, never from the file's bytes: the file is often a protected
// program, and opening it looks like its start to the launch watcher, which then spins for nothing.
QPixmap filePixmap(const QFileInfo& file, int pixelSize) {
    QMimeType mime = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    if (mime.isDefault() && file.isExecutable()) {
        mime = QMimeDatabase().mimeTypeForName(QStringLiteral("application/x-executable"));
    }
    for (const QString& name : {mime.iconName(), mime.genericIconName()}) {
        if (name.isEmpty()) {
            continue;
        }
        const QPixmap themed = pixmapOf(QIcon::fromTheme(name), pixelSize);
        if (!themed.isNull()) {
            return themed;
        }
    }
    return pixmapOf(QFileIconProvider().icon(QAbstractFileIconProvider::File), pixelSize);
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
