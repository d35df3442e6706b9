#pragma once

#include "core/ScheduleEntry.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The schedules file "Chedules.plist": a count line, then eight lines of "Entry<i><key>=<value>" per entry.
namespace ScheduleFile {

// The file in the application-data folder.
QString path();

// The whole file: the count line ("CheduleEntries=" and the last index), then each entry's lines.
QByteArray format(const std::vector<std::shared_ptr<ScheduleEntry>>& entries);

// The entries of a file, up to the counted last index or the first index with no line; both times on
// today's date. Values that are not numbers read as 0.
std::vector<std::shared_ptr<ScheduleEntry>> parse(const QByteArray& bytes);

} // namespace ScheduleFile
