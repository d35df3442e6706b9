#pragma once

#include <QFont>
#include <QString>

class QPainter;
class QWidget;

// The painted titles of the main window: thin type, white on a dark appearance and black on a light one.
namespace PageHeader {

// "Helvetica Neue Thin" at `pointSize` times `scale`, or the system font in a light weight where it is missing.
QFont thinFont(int pointSize, double scale = 1.0);

// Draws `text` centred across `canvas` with its baseline at `baseline`; sizes are the design's, grown by the
// window's `scale` (LayoutScale).
void drawCentredTitle(QWidget* canvas, QPainter& g, const QString& text, int pointSize, int baseline,
                      double scale = 1.0);

// A page's header strip: filled (0x161616 dark, white light), its title at 14 points on baseline 17.
void paintStrip(QWidget* canvas, QPainter& g, const QString& title, double scale = 1.0);

} // namespace PageHeader
