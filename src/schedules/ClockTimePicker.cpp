#include "schedules/ClockTimePicker.h"

#include "schedules/StepperTimePicker.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The face is painted, so a screen reader learns its time from here: a dial whose value is the time, as text
// and as the minutes since midnight.
class ClockAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ClockAccessible(ClockTimePicker* clock) : QAccessibleWidget(clock, QAccessible::Dial) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return clock()->dateValue().time().toString(StepperTimePicker::hourMinuteFormat());
        }
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return StepperTimePicker::minutesOfDay(clock()->dateValue().time()); }
    void setCurrentValue(const QVariant& value) override {
        const QTime time = StepperTimePicker::timeOfMinutes(value.toInt());
        clock()->setDateValue(QDateTime(clock()->dateValue().date(), time));
        emit clock()->Action();
    }
    QVariant maximumValue() const override { return StepperTimePicker::kLastMinute; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    ClockTimePicker* clock() const { return static_cast<ClockTimePicker*>(widget()); }
};

QAccessibleInterface* clockAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("ClockTimePicker") && object != nullptr && object->isWidgetType()) {
        return new ClockAccessible(static_cast<ClockTimePicker*>(object));
    }
    return nullptr;
}

void tellValueChanged(ClockTimePicker* clock) {
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(clock, StepperTimePicker::minutesOfDay(clock->dateValue().time()));
        QAccessible::updateAccessibility(&event);
    }
}

constexpr double kHourHandLength = 0.5;
constexpr double kMinuteHandLength = 0.78;
// Presses closer to the centre than this, or outside the dial, take hold of no hand.
constexpr double kDeadCentre = 0.08;
constexpr double kDialOutside = 1.15;
// Within this many degrees the two hands count as equally near, and the press's distance decides.
constexpr double kTieDegrees = 12.0;

const QColor kFace(0xFF, 0xFF, 0xFF);
const QColor kRim(0xB8, 0xB8, 0xB8);
const QColor kMark(0x80, 0x80, 0x80);
const QColor kInk(0x30, 0x30, 0x30);

// The difference b - a, taken the shorter way round a circle of `period`.
double shortestTurn(double a, double b, double period) {
    double turn = std::fmod(b - a, period);
    if (turn > period / 2) {
        turn -= period;
    } else if (turn <= -period / 2) {
        turn += period;
    }
    return turn;
}

double angleDistance(double a, double b) {
    return std::abs(shortestTurn(a, b, 360.0));
}

double hourHandAngle(const QTime& time) {
    return (time.hour() % 12 + time.minute() / 60.0) * 30.0;
}

double minuteHandAngle(const QTime& time) {
    return time.minute() * 6.0;
}

QPointF onDial(const QPointF& centre, double radius, double angle) {
    const double radians = qDegreesToRadians(angle);
    return centre + QPointF(std::sin(radians) * radius, -std::cos(radians) * radius);
}

} // namespace

ClockTimePicker::ClockTimePicker(QWidget* parent) : QWidget(parent) {
    static const bool accessibleInstalled = (QAccessible::installFactory(clockAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_value = QDateTime(QDate::currentDate(), QTime(0, 0));
}

void ClockTimePicker::setDateValue(const QDateTime& value) {
    m_value = value;
    update();
    tellValueChanged(this);
}

void ClockTimePicker::setBackgroundColor(const QColor& colour) {
    m_background = colour;
    update();
}

void ClockTimePicker::setDrawsBackground(bool value) {
    m_drawsBackground = value;
    update();
}

QTime ClockTimePicker::steppedBy(const QTime& current, int minutes) {
    return current.addSecs(qint64(minutes) * 60);
}

QTime ClockTimePicker::turnedTo(const QTime& current, Hand hand, double angle) {
    switch (hand) {
    case Hand::Minute: {
        const int minute = int(std::lround(angle / 6.0)) % 60;
        return steppedBy(current, int(shortestTurn(current.minute(), minute, 60.0)));
    }
    case Hand::Hour: {
        // The hand also shows the minutes, so the hour it points at is read with them taken off.
        const int hour = int(std::lround(angle / 30.0 - current.minute() / 60.0) + 12) % 12;
        return steppedBy(current, int(shortestTurn(current.hour() % 12, hour, 12.0)) * 60);
    }
    case Hand::None:
        break;
    }
    return current;
}

QPointF ClockTimePicker::centre() const {
    return QRectF(rect()).center();
}

double ClockTimePicker::radius() const {
    return std::min(width(), height()) / 2.0 - 4.0;
}

double ClockTimePicker::angleOf(const QPointF& pos) const {
    const QPointF d = pos - centre();
    const double angle = qRadiansToDegrees(std::atan2(d.x(), -d.y()));
    return angle < 0 ? angle + 360.0 : angle;
}

ClockTimePicker::Hand ClockTimePicker::handAt(const QPointF& pos) const {
    const double distance = QLineF(centre(), pos).length() / radius();
    if (distance < kDeadCentre || distance > kDialOutside) {
        return Hand::None;
    }
    const QTime time = m_value.time();
    const double angle = angleOf(pos);
    const double toHour = angleDistance(angle, hourHandAngle(time));
    const double toMinute = angleDistance(angle, minuteHandAngle(time));
    if (std::abs(toHour - toMinute) < kTieDegrees) {
        return distance > (kHourHandLength + kMinuteHandLength) / 2 ? Hand::Minute : Hand::Hour;
    }
    return toHour < toMinute ? Hand::Hour : Hand::Minute;
}

void ClockTimePicker::setTimeByUser(const QTime& time) {
    if (time == m_value.time()) {
        return;
    }
    m_value.setTime(time);
    update();
    tellValueChanged(this);
    emit Action();
}

void ClockTimePicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_dragged = handAt(event->position());
    setTimeByUser(turnedTo(m_value.time(), m_dragged, angleOf(event->position())));
    event->accept();
}

void ClockTimePicker::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragged == Hand::None || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    setTimeByUser(turnedTo(m_value.time(), m_dragged, angleOf(event->position())));
    event->accept();
}

void ClockTimePicker::mouseReleaseEvent(QMouseEvent* event) {
    m_dragged = Hand::None;
    QWidget::mouseReleaseEvent(event);
}

void ClockTimePicker::keyPressEvent(QKeyEvent* event) {
    int minutes = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        minutes = 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        minutes = -1;
        break;
    case Qt::Key_PageUp:
        minutes = 60;
        break;
    case Qt::Key_PageDown:
        minutes = -60;
        break;
    default:
        // Return and Enter go on to the window's default button.
        QWidget::keyPressEvent(event);
        return;
    }
    setTimeByUser(steppedBy(m_value.time(), minutes));
    event->accept();
}

void ClockTimePicker::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    if (m_drawsBackground) {
        g.fillRect(rect(), m_background);
    }
    const QPointF c = centre();
    const double r = radius();

    g.setPen(QPen(hasFocus() ? palette().color(QPalette::Highlight) : kRim, hasFocus() ? 2.0 : 1.0));
    g.setBrush(kFace);
    g.drawEllipse(c, r, r);

    for (int tick = 0; tick < 60; ++tick) {
        const bool hour = tick % 5 == 0;
        g.setPen(QPen(kMark, hour ? 1.5 : 0.6));
        g.drawLine(onDial(c, r * (hour ? 0.86 : 0.91), tick * 6.0), onDial(c, r * 0.96, tick * 6.0));
    }

    QFont font = this->font();
    font.setPixelSize(std::max(7, int(r * 0.17)));
    g.setFont(font);
    g.setPen(kInk);
    for (int hour = 1; hour <= 12; ++hour) {
        const QPointF at = onDial(c, r * 0.7, hour * 30.0);
        g.drawText(QRectF(at.x() - r * 0.2, at.y() - r * 0.12, r * 0.4, r * 0.24), Qt::AlignCenter,
                   QString::number(hour));
    }
    const QTime time = m_value.time();
    const QLocale locale;
    const QString half = time.hour() < 12 ? locale.amText() : locale.pmText();
    g.setPen(kMark);
    g.drawText(QRectF(c.x() - r * 0.4, c.y() + r * 0.22, r * 0.8, r * 0.24), Qt::AlignCenter, half);

    g.setPen(QPen(kInk, 3.0, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(c, onDial(c, r * kHourHandLength, hourHandAngle(time)));
    g.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(c, onDial(c, r * kMinuteHandLength, minuteHandAngle(time)));
    g.setPen(Qt::NoPen);
    g.setBrush(kInk);
    g.drawEllipse(c, 2.5, 2.5);
}
