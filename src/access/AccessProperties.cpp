#include "access/AccessProperties.h"

#include "access/MyCocoaStatusItemMBS.h"
#include "access/MyLAContextMBS2.h"

namespace AccessProperties {

void resetAll() {
    eStatusItem.reset();
    lc2.reset();
}

} // namespace AccessProperties
