#pragma once

#include "core/ScheduleEntry.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class LogObject;

// The state every part of the program shares, for the life of the program. Objects are held through
// shared pointers so that the classes behind them stay with the subsystems that define them.
namespace GlobalProperties {

inline QString unlockedApplications;
inline QString currentblockedApp;
inline bool isBusy = false;
inline std::shared_ptr<LogObject> LogDictionary;
inline bool protectionEnabled = false;
inline qint64 CurrentappID = 0;
inline QString CurrentappPath;
inline qint64 keyCache = 0;
inline qint64 flagsCache = 0;
inline QString photoFileName;
inline bool PasswordWindowIsShown = false;
inline bool CameraAvailable = false;
inline QString AppLabel;
inline bool LockIsRunning = false;
inline std::vector<std::shared_ptr<ScheduleEntry>> ScheduleList;
inline qint64 rowValue = 0;
inline QStringList PopupMenuAppBundleArray;

// Puts every property back to its value at program start (used by tests between cases).
void resetAll();

} // namespace GlobalProperties
