#include "widgets/lists/Appearance.h"

#include <QColor>

bool isDarkAppearance(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

QColor designColour(const QPalette& palette, QRgb light, QPalette::ColorRole dark) {
    return isDarkAppearance(palette) ? palette.color(dark) : QColor::fromRgb(light);
}
