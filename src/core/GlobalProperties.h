#pragma once

#include "core/DateProbe.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class LogObject;
class NSWorkspaceMBS;
class NSWorkSpaceNotifications;
class NSWorkSpaceNotifications1;
class NSNotificationCenterMBS;
class MyCocoaStatusItemMBS;
class Sleeping;
class Shell;
class MyLAContextMBS;
class MyLAContextMBS2;
class AVCaptureSessionMBS;
class AVCaptureStillImageOutputMBS;
class AVCaptureDeviceInputMBS;

// The state every part of the program shares, for the life of the program. Objects are held through
// shared pointers so that the classes behind them stay with the subsystems that define them.
namespace GlobalProperties {

inline QString goApps;
inline QString blockedApps;
inline std::shared_ptr<NSWorkspaceMBS> WorkSpaceCenter;
inline QString currentblockedApp;
inline bool isBusy = false;
inline QStringList blockApps;
inline QString Logdatabase;
inline std::shared_ptr<LogObject> LogDictionary;
inline bool QuenorEnabled = false;
inline bool animGedaan = false;
inline qint64 CurrentappID = 0;
inline std::shared_ptr<MyCocoaStatusItemMBS> eStatusItem;
inline QString CurrentappPath;
inline std::shared_ptr<Sleeping> wn;
inline QStringList blockAppsRealName;
inline qint64 keyCache = 0;
inline qint64 flagsCache = 0;
inline QString photoFileName;
inline bool PasswordWindowIsShown = false;
inline std::shared_ptr<AVCaptureSessionMBS> session;
inline std::shared_ptr<AVCaptureStillImageOutputMBS> StillImageOutput;
inline std::shared_ptr<AVCaptureDeviceInputMBS> input;
inline std::shared_ptr<NSWorkSpaceNotifications> notifications;
inline std::shared_ptr<NSNotificationCenterMBS> NotificationCenter;
inline std::shared_ptr<NSWorkSpaceNotifications1> notifications1;
inline std::shared_ptr<Shell> KillProcessMain;
inline std::shared_ptr<MyLAContextMBS> lc;
inline bool CameraAvailable = false;
inline std::shared_ptr<MyLAContextMBS2> lc2;
inline QString AppLabel;
inline bool LockIsRunning = false;
inline std::vector<std::shared_ptr<DateProbe>> DatumCluster;
inline qint64 rowValue = 0;
inline QStringList PopupMenuAppBundleArray;
inline QStringList blockAppsDisplayName;

// Puts every property back to its value at program start (used by tests between cases).
void resetAll();

} // namespace GlobalProperties
