#include "mainwindow/TemplateIconEngine.h"

#include "widgets/effects/HiDpiDrawing.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <cmath>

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
    const QColor colour = ink(mode);
    const QString key =
        QStringLiteral("%1x%2@%3#%4").arg(size.width()).arg(size.height()).arg(scale).arg(colour.rgba(), 0, 16);
    auto it = m_rendered.constFind(key);
    if (it == m_rendered.constEnd()) {
        it = m_rendered.insert(key, draw(size, colour, scale));
    }
    return *it;
}

QPixmap TemplateIconEngine::draw(const QSize& size, const QColor& colour, qreal scale) {
    QPixmap pixmap(size);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    if (size.isEmpty() || m_size.isEmpty()) {
        return pixmap;
    }
    // The shape at its own size, or smaller to fit, centred in the box on whole device pixels.
    const QSizeF box = QSizeF(size) / scale;
    QSizeF shape = QSizeF(m_size);
    if (shape.width() > box.width() || shape.height() > box.height()) {
        shape = shape.scaled(box, Qt::KeepAspectRatio);
    }
    const qreal left = std::floor((box.width() - shape.width()) / 2 * scale) / scale;
    const qreal top = std::floor((box.height() - shape.height()) / 2 * scale) / scale;
    QPainter g(&pixmap);
    HiDpiDrawing::drawPicture(g, m_picture, left, top, shape.width(), shape.height());
    g.setCompositionMode(QPainter::CompositionMode_SourceIn);
    g.fillRect(QRectF(QPointF(0, 0), box), colour);
    return pixmap;
}

QSize TemplateIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    return size;
}

QPixmap TemplateIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) {
    return render(size, mode, 1.0);
}

QPixmap TemplateIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) {
    // `size` is in device pixels already.
    return render(size, mode, scale);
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
