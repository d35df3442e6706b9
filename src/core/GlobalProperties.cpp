#include "core/GlobalProperties.h"

namespace GlobalProperties {

void resetAll() {
    goApps.clear();
    currentblockedApp.clear();
    isBusy = false;
    blockApps.clear();
    Logdatabase.clear();
    LogDictionary.reset();
    QuenorEnabled = false;
    CurrentappID = 0;
    CurrentappPath.clear();
    blockAppsRealName.clear();
    keyCache = 0;
    flagsCache = 0;
    photoFileName.clear();
    PasswordWindowIsShown = false;
    CameraAvailable = false;
    AppLabel.clear();
    LockIsRunning = false;
    DatumCluster.clear();
    rowValue = 0;
    PopupMenuAppBundleArray.clear();
    blockAppsDisplayName.clear();
}

} // namespace GlobalProperties
