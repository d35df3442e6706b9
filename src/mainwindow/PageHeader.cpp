#include "mainwindow/PageHeader.h"

#include "widgets/LayoutScale.h"
#include "widgets/lists/Appearance.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace PageHeader {

QFont thinFont(int pointSize, double scale) {
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setWeight(QFont::Thin);
    if (!QFontInfo(font).exactMatch()) {
        font = QApplication::font();
        font.setWeight(QFont::Light);
    }
    return LayoutScale::sized(font, pointSize, true, scale);
}

void drawCentredTitle(QWidget* canvas, QPainter& g, const QString& text, int pointSize, int baseline, double scale) {
    // The title is painted, so a screen reader gets it as the canvas's name.
    canvas->setAccessibleName(text);
    const QFont font = thinFont(pointSize, scale);
    g.setFont(font);
    g.setPen(isDarkAppearance(canvas->palette()) ? QColor(QRgb(0xFFFFFF)) : QColor(QRgb(0x000000)));
    const int width = QFontMetrics(font).horizontalAdvance(text);
    g.drawText((canvas->width() - width) / 2, LayoutScale::scaled(baseline, scale), text);
}

void paintStrip(QWidget* canvas, QPainter& g, const QString& title, double scale) {
    g.fillRect(canvas->rect(), isDarkAppearance(canvas->palette()) ? QColor(QRgb(0x161616)) : QColor(QRgb(0xFFFFFF)));
    drawCentredTitle(canvas, g, title, 14, 17, scale);
}

} // namespace PageHeader
