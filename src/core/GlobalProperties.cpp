#include "core/GlobalProperties.h"

namespace GlobalProperties {

void resetAll() {
    goApps.clear();
    blockedApps.clear();
    WorkSpaceCenter.reset();
    currentblockedApp.clear();
    isBusy = false;
    blockApps.clear();
    Logdatabase.clear();
    LogDictionary.reset();
    QuenorEnabled = false;
    animGedaan = false;
    CurrentappID = 0;
    eStatusItem.reset();
    CurrentappPath.clear();
    wn.reset();
    blockAppsRealName.clear();
    keyCache = 0;
    flagsCache = 0;
    photoFileName.clear();
    PasswordWindowIsShown = false;
    session.reset();
    StillImageOutput.reset();
    input.reset();
    notifications.reset();
    NotificationCenter.reset();
    notifications1.reset();
    KillProcessMain.reset();
    lc.reset();
    CameraAvailable = false;
    lc2.reset();
    AppLabel.clear();
    LockIsRunning = false;
    DatumCluster.clear();
    rowValue = 0;
    PopupMenuAppBundleArray.clear();
    blockAppsDisplayName.clear();
}

} // namespace GlobalProperties
