#include "schedules/StepperTimePicker.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSignalBlocker>

StepperTimePicker::StepperTimePicker(QWidget* parent) : QTimeEdit(parent), m_date(QDate::currentDate()) {
    setDisplayFormat(hourMinuteFormat());
    setWrapping(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // Only the user's changes come through: the program's own writes are made with signals blocked.
    connect(this, &QTimeEdit::timeChanged, this, &StepperTimePicker::Action);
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
