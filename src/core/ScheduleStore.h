#pragma once

// The schedules: ScheduleList in memory, "Chedules.plist" (lines of "Entry<i><key>=<value>") in the
// application-data folder, and the rows of the schedules list.
namespace core {

// Writes ScheduleList to the schedules file. False when the file could not be written.
bool save_chedulesdatabase();

// Replaces ScheduleList by the entries of the file and rebuilds the schedules rows; without a file (or an
// empty one) the list is emptied and the rows are left alone. Always true.
bool load_chedulesdatabase();

// Rebuilds the rows of the schedules list from ScheduleList: one row per entry, its check box the entry's
// Enabled.
void fillListbox();

} // namespace core
