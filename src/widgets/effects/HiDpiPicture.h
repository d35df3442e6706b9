#pragma once

#include <QBrush>
#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The image a picture wraps: a logical size in points and bitmap representations of it, each a pixmap
// whose device pixel ratio says how many pixels it has per point.
struct HiDpiImage {
    QSizeF size;
    std::vector<QPixmap> representations;
    bool isTemplate = false;
    QString name;
    qint64 cacheMode = 0;
};

// A picture that draws sharply at any device pixel ratio: it keeps a normal-scale and a double-scale
// representation and draws the one that matches the destination. In drawing mode 1 it renders itself
// once per device-pixel size into a cached pixmap and draws that.
class HiDpiPicture {
public:
    enum CacheMode : qint64 { Default = 0, Always = 1, BySize = 2, Never = 3 };

    HiDpiPicture() = default;
    // Either picture may be null; with both null the picture is not valid. The logical size is the
    // normal-scale picture's pixel size, else the double-scale one's halved.
    HiDpiPicture(const QPixmap& normalScale, const QPixmap& doubleScale);
    // Shares an existing image; a null one leaves the picture invalid.
    explicit HiDpiPicture(std::shared_ptr<HiDpiImage> image);

    bool isValid() const { return m_image != nullptr; }
    std::shared_ptr<HiDpiImage> sharedImage() const { return m_image; }

    // The logical size in whole points; 0 for an invalid picture.
    float width() const;
    float height() const;
    void setSize(float width, float height);

    qint64 drawingMode() const { return m_drawingMode; }
    // A mode other than 0 starts an empty cache; 0 drops it.
    void setDrawingMode(qint64 mode);

    bool isTemplate() const;
    void setTemplate(bool on);
    QString name() const;
    void setName(const QString& name);
    qint64 cacheMode() const;
    void setCacheMode(qint64 mode);

    // A pattern brush of the picture, made on first use.
    QBrush patternBrush();

    // A pixmap of width by height pixels (-1 for the picture's own), drawn in the current mode; null
    // for an invalid picture.
    QPixmap pictureValue(qint64 width = -1, qint64 height = -1);
    // The cached rendering at this pixel size, made when missing; null in drawing mode 0.
    QPixmap getMatchingFrameworkRep(qint64 pixelWidth, qint64 pixelHeight);
    // The cache's keys ("200x100"), for looking at what has been rendered.
    QStringList cachedSizes() const;

    // The representation that fits a destination of this many device pixels per point best: the
    // smallest that has at least as many, else the richest.
    const QPixmap* representationFor(double pixelsPerPoint) const;

private:
    std::shared_ptr<HiDpiImage> m_image;
    std::optional<QSize> m_mySize;
    qint64 m_drawingMode = 0;
    std::optional<QHash<QString, QPixmap>> m_frameworkReps;
    std::optional<QBrush> m_colour;
};
