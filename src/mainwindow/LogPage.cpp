// The log page: its header strip and the Clear button.
#include "mainwindow/Window1.h"

#include "widgets/Canvas.h"
#include "mainwindow/LogStore.h"
#include "mainwindow/PageHeader.h"

void Window1::Canvas4_Paint(Canvas* canvas, QPainter& g, const QList<QRect>&) {
    PageHeader::paintStrip(canvas, g, QStringLiteral("Log"));
}

void Window1::PushButton1_Action(QPushButton*) {
    GlobalMethodes::clearLog();
}
