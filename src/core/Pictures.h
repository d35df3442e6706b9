#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

// A picture loaded on first use and then kept; a picture that could not be found is looked for again
// on the next call.
class PictureCache {
public:
    using Loader = std::function<QPixmap(const QString& name)>;

    explicit PictureCache(QString name, Loader loader = &PictureCache::fromResources);

    QPixmap get();

    // Opens a picture among the program's own resources by name; a name without an extension is
    // looked for as PNG and then as SVG.
    static QPixmap fromResources(const QString& name);

private:
    QString m_name;
    Loader m_loader;
    QPixmap m_pic;
};

// The bytes of an icon template file, read at most once per process whether or not that succeeds.
class TemplateCache {
public:
    using Reader = std::function<std::optional<QByteArray>(const QString& fileName)>;

    explicit TemplateCache(QString fileName, Reader reader = &TemplateCache::fromResourcesFolder);

    QByteArray get();

    // Reads a file of the resources folder installed beside the program.
    static std::optional<QByteArray> fromResourcesFolder(const QString& fileName);

private:
    QString m_fileName;
    Reader m_reader;
    bool m_loaded = false;
    QByteArray m_permaText;
};

QPixmap editicon16w();
QPixmap editicon16();
QPixmap lockStatus();
QPixmap dociconsmall();
QPixmap doccheckiconsmall();
QPixmap calendar16();
// The program's own icon: every window's, and the first-run window's picture.
QIcon applicationIcon();

// Vector icon templates (SVG), drawn tinted by their users.
QByteArray SecurityKeyTemplate();
QByteArray TB_annotNoteTemplate();

namespace core {

// A picture of the file at most `size` pixels wide and high: the image itself for an image file,
// otherwise the icon the desktop shows for it. Null when there is none.
QPixmap getThumbnail(const QFileInfo& file, qint64 size);

} // namespace core
