#include "platform/ApplicationProbe.h"

#include "platform/Services.h"
#include "platform/linux/LaunchProbe.h"

namespace platform {

ApplicationProbe& applicationProbe() {
    return Services::get<ApplicationProbe>([] { return std::make_unique<LaunchProbe>(); });
}

void setApplicationProbe(std::unique_ptr<ApplicationProbe> probe) {
    Services::install<ApplicationProbe>(std::move(probe));
}

} // namespace platform
