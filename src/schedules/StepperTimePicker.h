#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeEdit>

// A time of day typed or stepped in a field of hours and minutes. Like the clock face, its value is a
// whole date-time: the date stays as it was set, the field changes only the time of day.
class StepperTimePicker : public QTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QDateTime dateValue READ dateValue WRITE setDateValue)

public:
    explicit StepperTimePicker(QWidget* parent = nullptr);

    QDateTime dateValue() const;
    // Shows the value; raises no Action.
    void setDateValue(const QDateTime& value);

    // The user's hour-and-minute format: the locale's short time, without seconds. The schedules rows show
    // times in it too.
    static QString hourMinuteFormat();

    // A time of day as screen readers get it as a number: the minutes since midnight (0 to kLastMinute).
    static constexpr int kLastMinute = 24 * 60 - 1;
    static int minutesOfDay(const QTime& time) { return time.hour() * 60 + time.minute(); }
    static QTime timeOfMinutes(int minutes) {
        return QTime(0, 0).addSecs(qint64(qBound(0, minutes, kLastMinute)) * 60);
    }

signals:
    // The user changed the time.
    void Action();

private:
    QDate m_date;
};
