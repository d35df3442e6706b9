#include "core/Pictures.h"

#include "platform/Icons.h"
#include "platform/Paths.h"
#include "platform/DesktopServices.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <optional>

PictureCache::PictureCache(QString name, Loader loader) : m_name(std::move(name)), m_loader(std::move(loader)) {}

QPixmap PictureCache::get() {
    if (m_pic.isNull()) {
        m_pic = m_loader(m_name);
    }
    return m_pic;
}

QPixmap PictureCache::fromResources(const QString& name) {
    const QString base = QStringLiteral(":/pictures/") + name;
    if (!QFileInfo(name).suffix().isEmpty()) {
        return QPixmap(base);
    }
    for (const char* extension : {".png", ".svg"}) {
        QPixmap pic(base + QLatin1String(extension));
        if (!pic.isNull()) {
            return pic;
        }
    }
    return {};
}

TemplateCache::TemplateCache(QString fileName, Reader reader)
    : m_fileName(std::move(fileName)), m_reader(std::move(reader)) {}

QByteArray TemplateCache::get() {
    if (m_loaded) {
        return m_permaText;
    }
    m_loaded = true;
    if (auto bytes = m_reader(m_fileName)) {
        m_permaText = *bytes;
    }
    return m_permaText;
}

std::optional<QByteArray> TemplateCache::fromResourcesFolder(const QString& fileName) {
    const QDir folder(platform::Paths::resourcesFolder());
    if (!folder.exists()) {
        return std::nullopt;
    }
    QFile file(folder.filePath(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

#define SENTREL_PICTURE(accessor, resource)                                                                            \
    QPixmap accessor() {                                                                                               \
        static PictureCache cache(QStringLiteral(resource));                                                           \
        return cache.get();                                                                                            \
    }

SENTREL_PICTURE(editicon16w, "editicon16w")
SENTREL_PICTURE(editicon16, "editicon16")
SENTREL_PICTURE(lockStatus, "lockStatus.png")
SENTREL_PICTURE(dociconsmall, "doc-icon-small.png")
SENTREL_PICTURE(doccheckiconsmall, "doccheck-icon-small.png")
SENTREL_PICTURE(calendar16, "calendar16")
#undef SENTREL_PICTURE

QIcon applicationIcon() {
    return QIcon(QStringLiteral(":/pictures/sentrel.svg"));
}

QByteArray SecurityKeyTemplate() {
    static TemplateCache cache(QStringLiteral("SecurityKeyTemplate.svg"));
    return cache.get();
}

QByteArray TB_annotNoteTemplate() {
    static TemplateCache cache(QStringLiteral("TB_annotNoteTemplate.svg"));
    return cache.get();
}

namespace core {

QPixmap getThumbnail(const QFileInfo& file, qint64 size) {
    const int pixels = int(qBound(qint64(1), size, qint64(4096)));
    // Only a file named as a picture is read as one: reading a protected program's file looks like its start
    // to the launch watcher.
    const bool picture = QImageReader::supportedImageFormats().contains(file.suffix().toLower().toLatin1());
    QImageReader reader(file.absoluteFilePath());
    if (picture && file.isFile() && reader.canRead()) {
        QSize scaled = reader.size();
        if (scaled.isValid() && (scaled.width() > pixels || scaled.height() > pixels)) {
            reader.setScaledSize(scaled.scaled(pixels, pixels, Qt::KeepAspectRatio));
        }
        const QImage image = reader.read();
        if (!image.isNull()) {
            return QPixmap::fromImage(image);
        }
    }
    return platform::Services::icons().iconFor(file.absoluteFilePath(), pixels);
}

} // namespace core
