#pragma once

#include <QString>

namespace core {

// True when an enabled schedule lets the application `name` (its process name) run now without the master
// password: the entry is for that application, or for all protected applications; its day is today or
// every day; and the time of day lies strictly between its start and its end.
bool checkDatums(const QString& name);

} // namespace core
