#include "platform/ApplicationEntries.h"

#include "platform/Services.h"
#include "platform/linux/DesktopEntryIndex.h"

namespace platform {

ApplicationEntries& applicationEntries() {
    return Services::get<ApplicationEntries>([] { return std::make_unique<DesktopEntryIndex>(); });
}

} // namespace platform
