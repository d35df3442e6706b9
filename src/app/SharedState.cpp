#include "app/SharedState.h"

#include "access/AccessProperties.h"
#include "core/GlobalProperties.h"
#include "protection/ProtectionProperties.h"

namespace SharedState {

void resetAll() {
    // Settings going back to their defaults may bring the tray item back (through the main window's option box),
    // so the objects of the layers above go after them.
    GlobalProperties::resetAll();
    ProtectionProperties::resetAll();
    AccessProperties::resetAll();
}

} // namespace SharedState
