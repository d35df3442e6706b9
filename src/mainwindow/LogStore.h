#pragma once

#include <QDateTime>
#include <QString>

class LogObject;

// The access log: LogDictionary in memory, "SentrelDatabase.plist" (JSON) in the application-data
// folder, and the log list on the main window's log page.
namespace GlobalMethodes {

// Reads the log file into LogDictionary and builds the log list from it. A file that cannot be read or
// parsed is moved aside (its bytes kept), the user is told where, and the log starts empty. Always true.
bool load_logdatabase();

// Appends the rows of `log` to the log list (a header row per day, then that day's events) and reloads
// the list. Always true.
bool fill_Log(const LogObject& log);

// Replaces the log file by LogDictionary. False when the file could not be written.
bool save_logdatabase();

// Records one attempt: a row in the log list, the event in the day's member of LogDictionary, and a save.
// Returns the moment stamped on the event.
QDateTime append_Log(const QString& appName, const QString& outcome, bool allowed, bool photo);

} // namespace GlobalMethodes
