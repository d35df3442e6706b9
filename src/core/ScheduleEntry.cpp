#include "core/ScheduleEntry.h"

#include "core/Clock.h"
#include "core/Translations.h"

QString ScheduleEntry::getDayName(const QDateTime& date) {
    Q_UNUSED(date);
    return getDayNameString(dayNumber(Clock::currentDateTime().date()));
}

QString ScheduleEntry::getDayNameString(qint64 number) {
    switch (number) {
    case 0:
        return Translations::t_Every();
    case 1:
        return Translations::t_Sunday();
    case 2:
        return Translations::t_Monday();
    case 3:
        return Translations::t_Tuesday();
    case 4:
        return Translations::t_Wednessday();
    case 5:
        return Translations::t_Thursday();
    case 6:
        return Translations::t_Friday();
    case 7:
        return Translations::t_Saterday();
    default:
        return {};
    }
}
