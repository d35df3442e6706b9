#include "widgets/effects/HiDpiDrawing.h"

#include "widgets/effects/HiDpiPicture.h"

#include <QPainter>
#include <QPaintDevice>

#include <cmath>

namespace HiDpiDrawing {
QRect optimalRect(const QPainter& g, double x, double y, double width, double height) {
    // The device transform carries the device pixel ratio already.
    const QRectF device = g.deviceTransform().mapRect(QRectF(x, y, width, height));
    return QRect(int(device.x()), int(device.y()), int(device.width()), int(device.height()));
}

void drawPicture(QPainter& g, HiDpiPicture& picture, double x, double y, double width, double height, double sx,
                 double sy, double sw, double sh) {
    if (!picture.isValid() || width <= 0 || height <= 0) {
        return;
    }
    const QRectF target(x, y, width, height);
    if (picture.drawingMode() == 1) {
        const QRect pixels = optimalRect(g, x, y, width, height);
        const QPixmap cached = picture.getMatchingFrameworkRep(pixels.width(), pixels.height());
        if (!cached.isNull()) {
            g.drawPixmap(target, cached, QRectF(0, 0, cached.width(), cached.height()));
        }
        return;
    }
    const double sourceWidth = sw == -1 ? double(picture.width()) : sw;
    const double sourceHeight = sh == -1 ? double(picture.height()) : sh;
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        return;
    }
    // Device pixels per point of the picture at this destination.
    const QRect pixels = optimalRect(g, x, y, width, height);
    const double pixelsPerPoint = std::max(pixels.width() / sourceWidth, pixels.height() / sourceHeight);
    const QPixmap* rep = picture.representationFor(pixelsPerPoint);
    if (rep == nullptr) {
        return;
    }
    // The representation's pixels per point of the picture's logical size.
    const double repScaleX = rep->width() / double(picture.width() > 0 ? picture.width() : rep->width());
    const double repScaleY = rep->height() / double(picture.height() > 0 ? picture.height() : rep->height());
    const QRectF source(sx * repScaleX, sy * repScaleY, sourceWidth * repScaleX, sourceHeight * repScaleY);
    const bool smooth = g.testRenderHint(QPainter::SmoothPixmapTransform);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawPixmap(target, *rep, source);
    g.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

} // namespace HiDpiDrawing
