#include "platform/ApplicationEntries.h"

#include "platform/linux/DesktopEntryIndex.h"

namespace platform {

ApplicationEntries& applicationEntries() {
    static DesktopEntryIndex index;
    return index;
}

} // namespace platform
