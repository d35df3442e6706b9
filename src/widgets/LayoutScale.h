#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// The windows are drawn in fixed places for the design's system font. A larger font that the user chose
// (qt6ct, the desktop's settings) scales a window's places and its fixed text sizes up as a whole, so
// that every text keeps its room; a smaller or the usual font leaves the design as drawn, which is the
// least size of every window.
namespace LayoutScale {

// The line height and the mean character width, in pixels, of the font the design's places were drawn
// for.
inline constexpr double kDesignLineHeight = 16.0;
inline constexpr double kDesignCharWidth = 6.6;

// How much larger than the design's font `font` is, at least 1.
double of(const QFont& font);
// The same for the application's font, as the windows are built with it.
double current();

int scaled(int value, double scale = current());
QSize scaled(QSize size, double scale = current());
QRect scaled(const QRect& rect, double scale = current());

// `base` at a text size the design gives in pixels (or, with `points`, in points), grown with the scale.
QFont sized(QFont base, double designSize, bool points = false, double scale = current());

} // namespace LayoutScale
