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
