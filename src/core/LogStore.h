#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

class LogListing;

// The access log: LogDictionary in memory, "SentrelDatabase.plist" (JSON) in the application-data
// folder, and the log list on the main window's log page.
//
// The file is read only when the log list is first shown: a launch held at start-up meets its lock window
// at once, however large the log. LogDictionary holds the events recorded in this run; the list shows the
// file through a LogListing, which reads a row's text from the file only when the row is shown, so a large
// log costs neither the time to read it whole nor the memory to hold it. Each event is added at the end of
// the file, not by rewriting it.
//
// The file never grows past StoreFile::kLargeStoreCap, the most its page reads: an event that would take
// it past keeps the full log aside under a name of its own ("<name>.full-<stamp>"), tells the user where,
// and starts a new log. A log found larger than that (written before) is kept aside the same way.
namespace core {

// Reads the log file into the log list when the list is first shown (at once when it is shown already). A
// file that cannot be parsed is moved aside (its bytes kept), the user is told where, and the log starts
// empty; one that cannot be opened is told and left as it is. Always true.
bool load_logdatabase();

// Puts the rows of `log` (a header row per day, then that day's events) ahead of the rows added since it
// was read, and reloads the list. Always true.
bool fill_Log(std::shared_ptr<const LogListing> log);

// Replaces the log file by the whole log: the file with the events not yet in it. False when the file could
// not be written.
bool save_logdatabase();

// Records one attempt on the application the user knows as `appName`: a row in the log list, the event in
// the day's member of LogDictionary, and the event at the end of the log file. The name is written as one
// line that cannot split the event. When the file cannot be written the user is told, and the event is
// written with the next one that can be. Returns the moment stamped on the event.
QDateTime append_Log(const QString& appName, const QString& outcome, bool allowed, bool photo);

// Empties the log list, LogDictionary and the log file. When the file cannot be written the user is told
// and the list and LogDictionary show the log again. True when the log was cleared.
bool clearLog();

} // namespace core
