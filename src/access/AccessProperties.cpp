#include "access/AccessProperties.h"

#include "access/MyCocoaStatusItemMBS.h"
#include "access/MyLAContextMBS2.h"

#include <QTimer>

namespace AccessProperties {

void resetAll() {
    eStatusItem.reset();
    lc2.reset();
    Timer1.reset();
}

} // namespace AccessProperties
