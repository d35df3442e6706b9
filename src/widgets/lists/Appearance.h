#pragma once

// Dark or light appearance, decided from a palette: dark when the window colour is darker than the
// text colour. Qt 6.4 offers no colour-scheme query, and the palette follows the desktop's theme.
//
//   bool isDarkAppearance(const QPalette& palette = QGuiApplication::palette());
//   QColor designColour(const QPalette& palette, QRgb light, QPalette::ColorRole dark);

#include <QGuiApplication>
#include <QPalette>

bool isDarkAppearance(const QPalette& palette = QGuiApplication::palette());

// A fixed design colour is meant for a light appearance: on a dark palette the palette's own colour for
// the same role (text, placeholder, link) is used instead, so that the text stays readable.
QColor designColour(const QPalette& palette, QRgb light, QPalette::ColorRole dark);
