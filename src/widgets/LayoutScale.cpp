#include "widgets/LayoutScale.h"

#include <QApplication>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace LayoutScale {

double of(const QFont& font) {
    const QFontMetricsF metrics(font);
    // Wide faces run out of room across before they do downwards, so the larger of the two ratios holds.
    return std::max({1.0, metrics.height() / kDesignLineHeight, metrics.averageCharWidth() / kDesignCharWidth});
}

double current() {
    return of(QApplication::font());
}

int scaled(int value, double scale) {
    return int(std::lround(value * scale));
}

QSize scaled(QSize size, double scale) {
    return QSize(scaled(size.width(), scale), scaled(size.height(), scale));
}

QRect scaled(const QRect& rect, double scale) {
    // Edges are scaled, not sizes, so that controls that touch in the design still touch.
    const int left = scaled(rect.left(), scale);
    const int top = scaled(rect.top(), scale);
    return QRect(left, top, scaled(rect.left() + rect.width(), scale) - left,
                 scaled(rect.top() + rect.height(), scale) - top);
}

QFont sized(QFont base, double designSize, bool points, double scale) {
    if (points) {
        base.setPointSizeF(designSize * scale);
    } else {
        base.setPixelSize(std::max(1, int(std::lround(designSize * scale))));
    }
    return base;
}

} // namespace LayoutScale
