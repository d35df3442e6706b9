#pragma once

#include <QColor>
#include <QDateTime>
#include <QWidget>

// A time of day picked on an analogue clock face: the hour and minute hands are dragged round the dial,
// and the keyboard steps the time (Up/Down one minute, Page Up/Page Down one hour).
// The time runs on through the hours as the hands go round, so dragging the minute hand past twelve moves
// the hour, and the hour hand past twelve moves between morning and afternoon. The value is a whole
// date-time whose date is kept as it was set; only its time of day changes.
class ClockTimePicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QDateTime dateValue READ dateValue WRITE setDateValue)

public:
    enum class Hand { None, Hour, Minute };

    explicit ClockTimePicker(QWidget* parent = nullptr);

    QDateTime dateValue() const { return m_value; }
    // Shows the value; raises no Action.
    void setDateValue(const QDateTime& value);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& colour);
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool value);

    QSize sizeHint() const override { return {128, 128}; }

    // The time a dragged hand sets: `current` turned so that the hand points at `angle` (degrees
    // clockwise from twelve), by the shorter way round, the other hand's reading kept.
    static QTime turnedTo(const QTime& current, Hand hand, double angle);
    // The time moved on (or back) by whole minutes, round the clock within one day.
    static QTime steppedBy(const QTime& current, int minutes);

signals:
    // The user changed the time.
    void Action();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointF centre() const;
    double radius() const;
    // The hand a press at `pos` takes hold of: the one nearer in angle, the minute hand on a tie.
    Hand handAt(const QPointF& pos) const;
    double angleOf(const QPointF& pos) const;
    void setTimeByUser(const QTime& time);

    QDateTime m_value;
    QColor m_background = Qt::white;
    bool m_drawsBackground = true;
    Hand m_dragged = Hand::None;
};
