#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// What reading the access log needs of every language the program has. The log keeps each day under its
// long-date text and each event as it was written, in the language in force that day; after a change of
// language it still holds the earlier texts, which are read as what they are.
namespace LogLanguages {

// The word that marks a refused attempt (t_failed), in English and in each language with a string table.
const QStringList& failureWords();

// The calendar day that a day's long-date text names, read with the long-date form of each language (and of
// the system's locale); nothing when none of them reads it.
std::optional<QDate> dayOf(const QString& longDate);

// The minute of the day that an event's short time names ("14:05", "2:05 PM"), 0 to 1439; -1 when the text
// holds no time.
int minuteOf(QStringView shortTime);

} // namespace LogLanguages
