#pragma once

#include "core/ScheduleEntry.h"

#include <memory>
#include <utility>
#include <vector>

// One change of the schedules as the user makes it: taken before the change, saved after it. When the
// schedules file cannot be written, the schedules go back to what they were (the same entries, with their
// old values, in their old order), the rows are rebuilt and the user is told, so what protection goes by
// is always what the file holds.
class ScheduleChange {
public:
    // Remembers ScheduleList as it is now.
    ScheduleChange();

    // Writes ScheduleList to the schedules file; on failure undoes the change and tells the user. True
    // when the change was saved.
    bool save();

private:
    std::vector<std::pair<std::shared_ptr<ScheduleEntry>, ScheduleEntry>> m_before;
};
