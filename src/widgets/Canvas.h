#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

class QPainter;

// A control that its owner draws: every paint is handed to the Paint signal.
class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);

signals:
    void Paint(Canvas* canvas, QPainter& g, const QList<QRect>& areas);

protected:
    void paintEvent(QPaintEvent* event) override;
};
