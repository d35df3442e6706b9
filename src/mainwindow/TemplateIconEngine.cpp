#include "mainwindow/TemplateIconEngine.h"

#include "widgets/effects/RetinaKit.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace {

// The vector source drawn into `pixels`, centred and keeping its proportions.
QPixmap rasterise(const QByteArray& svg, QSize pixels) {
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        return pixmap;
    }
    const QSizeF fitted = QSizeF(renderer.defaultSize()).scaled(QSizeF(pixels), Qt::KeepAspectRatio);
    QPainter g(&pixmap);
    renderer.render(
        &g, QRectF(QPointF((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2), fitted));
    return pixmap;
}

QColor ink(QIcon::Mode mode) {
    const QPalette palette = QGuiApplication::palette();
    if (mode == QIcon::Disabled) {
        return palette.color(QPalette::Disabled, QPalette::ButtonText);
    }
    return palette.color(QPalette::Active, QPalette::ButtonText);
}

} // namespace

TemplateIconEngine::TemplateIconEngine(const QByteArray& svg, QSize size)
    : m_size(size), m_picture(rasterise(svg, size), rasterise(svg, size * 2)) {
    m_picture.setTemplate(true);
}

QPixmap TemplateIconEngine::render(const QSize& size, QIcon::Mode mode, qreal scale) {
    QPixmap pixmap(size);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    if (size.isEmpty()) {
        return pixmap;
    }
    const QSizeF logical = QSizeF(size) / scale;
    QPainter g(&pixmap);
    RetinaKit::drawPicture(g, m_picture, 0, 0, logical.width(), logical.height());
    g.setCompositionMode(QPainter::CompositionMode_SourceIn);
    g.fillRect(QRectF(QPointF(0, 0), logical), ink(mode));
    return pixmap;
}

QSize TemplateIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    return m_size.scaled(size, Qt::KeepAspectRatio).boundedTo(size);
}

QPixmap TemplateIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    // Asked for device pixels: the scale is how many of them the icon gets per point.
    const QSize pixels = actualSize(size, mode, state);
    const qreal scale = m_size.width() > 0 ? qMax<qreal>(1.0, qreal(pixels.width()) / m_size.width()) : 1.0;
    QPixmap result = render(pixels, mode, scale);
    result.setDevicePixelRatio(1.0);
    return result;
}

QPixmap TemplateIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
    // `size` is in device pixels already.
    return render(actualSize(size, mode, state), mode, scale);
}

void TemplateIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = scaledPixmap((QSizeF(rect.size()) * scale).toSize(), mode, state, scale);
    const QSizeF logical = QSizeF(pixmap.size()) / scale;
    const QPointF origin(rect.x() + (rect.width() - logical.width()) / 2,
                         rect.y() + (rect.height() - logical.height()) / 2);
    painter->drawPixmap(origin, pixmap);
}

QIconEngine* TemplateIconEngine::clone() const {
    return new TemplateIconEngine(*this);
}

QString TemplateIconEngine::key() const {
    return QStringLiteral("TemplateIconEngine");
}
