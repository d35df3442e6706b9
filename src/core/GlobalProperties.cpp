#include "core/GlobalProperties.h"

#include "core/ProtectedList.h"
#include "core/Settings.h"

namespace GlobalProperties {

void resetAll() {
    unlockedApplications.clear();
    currentblockedApp.clear();
    isBusy = false;
    ProtectedList::shared().clear();
    Settings::shared().reset();
    LogDictionary.reset();
    protectionEnabled = false;
    CurrentappID = 0;
    CurrentappPath.clear();
    keyCache = 0;
    flagsCache = 0;
    photoFileName.clear();
    PasswordWindowIsShown = false;
    CameraAvailable = false;
    AppLabel.clear();
    LockIsRunning = false;
    ScheduleList.clear();
    rowValue = 0;
    PopupMenuAppBundleArray.clear();
}

} // namespace GlobalProperties
