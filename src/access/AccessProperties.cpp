#include "access/AccessProperties.h"

#include "access/TrayItem.h"
#include "access/SettingsFingerprintRequest.h"

#include <QTimer>

namespace AccessProperties {

void resetAll() {
    eStatusItem.reset();
    lc2.reset();
    gateTimer.reset();
}

} // namespace AccessProperties
