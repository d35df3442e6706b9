#include "platform/ApplicationProbe.h"

#include "platform/linux/LaunchProbe.h"

namespace platform {
namespace {

std::unique_ptr<ApplicationProbe>& installed() {
    static std::unique_ptr<ApplicationProbe> probe;
    return probe;
}

} // namespace

ApplicationProbe& applicationProbe() {
    if (!installed()) {
        installed() = std::make_unique<LaunchProbe>();
    }
    return *installed();
}

void setApplicationProbe(std::unique_ptr<ApplicationProbe> probe) {
    installed() = std::move(probe);
}

} // namespace platform
