#include "DesktopIcons.h"

#include "DesktopEntryFile.h"
#include "IconThemes.h"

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

// An icon by its name: from the desktop's theme (with the themes it inherits), then from the themes that are
// installed nearly everywhere, hicolor (where applications put their own) and Adwaita (whose legacy folders hold
// many names entries still use, such as Konsole's utilities-terminal), then from the icons of no theme. A
// session without a desktop has no theme of its own, or one Qt knows nothing of.
QPixmap namedPixmap(const QString& name, int pixelSize) {
    if (const QPixmap themed = pixmapOf(QIcon::fromTheme(name), pixelSize); !themed.isNull()) {
        return themed;
    }
    for (const QString& theme : {QStringLiteral("hicolor"), QStringLiteral("Adwaita")}) {
        if (const QString file = IconThemes::themedFile(theme, name, pixelSize); !file.isEmpty()) {
            if (const QPixmap installed = pixmapOf(QIcon(file), pixelSize); !installed.isNull()) {
                return installed;
            }
        }
    }
    const QString unthemed = IconThemes::unthemedFile(name);
    return unthemed.isEmpty() ? QPixmap() : pixmapOf(QIcon(unthemed), pixelSize);
}

QPixmap entryPixmap(const QString& desktopFile, int pixelSize) {
    const QString value = desktopEntryValue(desktopFile, QStringLiteral("Icon"));
    if (value.isEmpty()) {
        return {};
    }
    if (QDir::isAbsolutePath(value)) {
        return QFileInfo(value).isFile() ? pixmapOf(QIcon(value), pixelSize) : QPixmap();
    }
    // A name given with its picture's extension, which entries should not, but some do.
    QString name = value;
    for (const char* extension : {".png", ".svg", ".xpm"}) {
        if (name.endsWith(QLatin1String(extension))) {
            name.chop(4);
        }
    }
    return namedPixmap(name, pixelSize);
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
        const QPixmap themed = namedPixmap(name, pixelSize);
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
