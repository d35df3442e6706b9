#pragma once

#include <QDateTime>
#include <QString>

class LogObject;

// The access log: LogDictionary in memory, "SentrelDatabase.plist" (JSON) in the application-data
// folder, and the log list on the main window's log page.
//
// The file is read only when the log list is first shown: a launch held at start-up meets its lock window
// at once, however large the log. Until then LogDictionary holds the events recorded in this run; from
// then on, the whole log. Each event is added at the end of the file, not by rewriting it.
namespace GlobalMethodes {

// Reads the log file into LogDictionary and builds the log list from it when the list is first shown (at
// once when it is shown already). A file that cannot be read or parsed is moved aside (its bytes kept), the
// user is told where, and the log starts empty. Always true.
bool load_logdatabase();

// Appends the rows of `log` to the log list (a header row per day, then that day's events) and reloads
// the list. Always true.
bool fill_Log(const LogObject& log);

// Replaces the log file by the whole log (read first if it was not yet). False when the file could not be
// written.
bool save_logdatabase();

// Records one attempt on the application the user knows as `appName`: a row in the log list, the event in
// the day's member of LogDictionary, and the event at the end of the log file. The name is written as one
// line that cannot split the event. When the file cannot be written the user is told, and the event is
// written with the next one that can be. Returns the moment stamped on the event.
QDateTime append_Log(const QString& appName, const QString& outcome, bool allowed, bool photo);

// Empties the log list, LogDictionary and the log file. When the file cannot be written the user is told
// and the list and LogDictionary show the log again. True when the log was cleared.
bool clearLog();

} // namespace GlobalMethodes
