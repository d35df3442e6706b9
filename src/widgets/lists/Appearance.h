#pragma once

// Dark or light appearance, decided from a palette: dark when the window colour is darker than the
// text colour. Qt 6.4 offers no colour-scheme query, and the palette follows the desktop's theme.
//
//   bool isDarkAppearance(const QPalette& palette = QGuiApplication::palette());

#include <QGuiApplication>
#include <QPalette>

bool isDarkAppearance(const QPalette& palette = QGuiApplication::palette());
