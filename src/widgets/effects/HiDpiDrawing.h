#pragma once

#include <QRect>

class QPainter;
class HiDpiPicture;

// Drawing of HiDpiPicture at the destination's resolution.
namespace HiDpiDrawing {

// Draws the picture into the destination rectangle (logical coordinates of the painter). The source
// rectangle is in the picture's points, top-down; a width or height of -1 means the picture's own. In
// drawing mode 1 the whole cached rendering for the destination's pixel size is drawn instead.
void drawPicture(QPainter& g, HiDpiPicture& picture, double x, double y, double width, double height, double sx = 0,
                 double sy = 0, double sw = -1, double sh = -1);

// The destination rectangle in device pixels, each value truncated toward zero.
QRect optimalRect(const QPainter& g, double x, double y, double width, double height);

} // namespace HiDpiDrawing
