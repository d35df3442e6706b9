#include "app/SharedState.h"

#include "access/AccessProperties.h"
#include "core/GlobalProperties.h"
#include "protection/ProtectionProperties.h"

namespace SharedState {

void resetAll() {
    // The lock road first: its observers may still reach the log and the lists below.
    ProtectionProperties::resetAll();
    AccessProperties::resetAll();
    GlobalProperties::resetAll();
}

} // namespace SharedState
