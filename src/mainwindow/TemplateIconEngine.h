#pragma once

#include "widgets/effects/HiDpiPicture.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QIconEngine>
#include <QPixmap>
#include <QSize>
#include <QString>

// A toolbar icon drawn from a template picture: only the picture's shape counts, and it is inked at
// paint time in the palette's button-text colour, so the icon reads in light and dark palettes alike.
// The shape is rendered at normal and double scale from its vector source, and each size is drawn
// from the representation that matches it, so the icon stays crisp at a device pixel ratio of 2.
// Asked for a larger box than its own size, it draws the shape at its size centred in the box, so
// icons of different sizes can share one box and their labels one line.
class TemplateIconEngine : public QIconEngine {
public:
    // `svg` is the picture's vector source, fitted into `size` points keeping its proportions.
    TemplateIconEngine(const QByteArray& svg, QSize size);

    QSize logicalSize() const { return m_size; }
    const HiDpiPicture& picture() const { return m_picture; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    TemplateIconEngine(const TemplateIconEngine&) = default;

    // Draws `size` device pixels at `scale` pixels per point; kept per size, scale and ink, as the
    // toolbar repaints its buttons on every hover.
    QPixmap render(const QSize& size, QIcon::Mode mode, qreal scale);
    QPixmap draw(const QSize& size, const QColor& ink, qreal scale);

    QSize m_size;
    HiDpiPicture m_picture;
    QHash<QString, QPixmap> m_rendered;
};
