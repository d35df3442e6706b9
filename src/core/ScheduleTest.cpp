#include "core/ScheduleTest.h"

#include "core/Clock.h"
#include "core/ScheduleEntry.h"
#include "core/GlobalProperties.h"
#include "core/Translations.h"

#include <QTime>

namespace {

// Times of day are compared to the second; milliseconds play no part.
QTime toSecond(const QTime& time) {
    return QTime(time.hour(), time.minute(), time.second());
}

bool appliesTo(const ScheduleEntry& entry, const QString& name, const QString& allAppsText) {
    if (!entry.lockedappbundle.isEmpty()) {
        return entry.lockedappbundle == name;
    }
    // Only an entry without an application is for all of them: an application that happens to be called
    // like the all-applications text gets no wider rule.
    return entry.lockedapp == allAppsText;
}

} // namespace

namespace core {

bool checkDatums(const QString& name) {
    const QDateTime now = Clock::currentDateTime();
    const QTime timeOfDay = toSecond(now.time());
    const qint64 today = ScheduleEntry::dayNumber(now.date());
    const QString allAppsText = Translations::t_AllProtectedApps();

    for (const auto& entry : GlobalProperties::ScheduleList) {
        if (!entry || !entry->Enabled || !appliesTo(*entry, name, allAppsText)) {
            continue;
        }
        if (entry->day != 0 && entry->day != today) {
            continue;
        }
        if (timeOfDay > toSecond(entry->HourStart.time()) && timeOfDay < toSecond(entry->HourEnd.time())) {
            return true;
        }
    }
    return false;
}

} // namespace core
