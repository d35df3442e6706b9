#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// One schedule entry: lets an application (or, with an empty lockedappbundle, all protected
// applications) run without the master password on a day between two times.
class ScheduleEntry {
public:
    virtual ~ScheduleEntry() = default;

    // The name of today's day of the week in the current language; the date given is not looked at.
    virtual QString getDayName(const QDateTime& date);

    // The text of a schedule's day number: 0 every day, 1 Sunday .. 7 Saturday; empty for any other.
    virtual QString getDayNameString(qint64 number);

    // The schedule numbering of a date's day of the week: 1 Sunday .. 7 Saturday (Qt counts 1 Monday ..
    // 7 Sunday).
    static qint64 dayNumber(const QDate& date) { return date.dayOfWeek() % 7 + 1; }

    QDateTime HourStart;
    bool Enabled = false;
    QDateTime HourEnd;
    qint64 day = 0; // 0 every day, 1 Sunday .. 7 Saturday
    QString lockedapp;
    QString lockedappbundle;
};
