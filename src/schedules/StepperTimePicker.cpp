#include "schedules/StepperTimePicker.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

// A screen reader reads a time field's number as the time's minutes since midnight and its text as shown;
// the spin box's own reading takes the time for a number and reports 0.
class TimeFieldAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TimeFieldAccessible(StepperTimePicker* field) : QAccessibleWidget(field, QAccessible::SpinBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return field()->text();
        }
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return StepperTimePicker::minutesOfDay(field()->time()); }
    // As typed: the field tells the change as it tells the user's.
    void setCurrentValue(const QVariant& value) override {
        field()->setTime(StepperTimePicker::timeOfMinutes(value.toInt()));
    }
    QVariant maximumValue() const override { return StepperTimePicker::kLastMinute; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    StepperTimePicker* field() const { return static_cast<StepperTimePicker*>(widget()); }
};

QAccessibleInterface* timeFieldAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("StepperTimePicker") && object != nullptr && object->isWidgetType()) {
        return new TimeFieldAccessible(static_cast<StepperTimePicker*>(object));
    }
    return nullptr;
}

} // namespace

StepperTimePicker::StepperTimePicker(QWidget* parent) : QTimeEdit(parent), m_date(QDate::currentDate()) {
    static const bool accessibleInstalled = (QAccessible::installFactory(timeFieldAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setDisplayFormat(hourMinuteFormat());
    setWrapping(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // Only the user's changes come through: the program's own writes are made with signals blocked.
    connect(this, &QTimeEdit::timeChanged, this, &StepperTimePicker::Action);
    connect(this, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent event(this, minutesOfDay(time));
            QAccessible::updateAccessibility(&event);
        }
    });
}

QString StepperTimePicker::hourMinuteFormat() {
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // Some locales' short time carries seconds; the schedules keep none.
    format.remove(QRegularExpression(QStringLiteral("[^hHmaApP]*s+")));
    if (!format.contains(QLatin1Char('h'), Qt::CaseInsensitive) || !format.contains(QLatin1Char('m'))) {
        return QStringLiteral("HH:mm");
    }
    return format;
}

QDateTime StepperTimePicker::dateValue() const {
    return QDateTime(m_date, time());
}

void StepperTimePicker::setDateValue(const QDateTime& value) {
    const QSignalBlocker blocker(this);
    m_date = value.date();
    setTime(value.time());
}
