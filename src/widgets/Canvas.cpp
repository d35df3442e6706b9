#include "widgets/Canvas.h"

#include <QPaintEvent>
#include <QPainter>

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter g(this);
    QList<QRect> areas;
    for (const QRect& rect : event->region()) {
        areas.append(rect);
    }
    emit Paint(this, g, areas);
}
