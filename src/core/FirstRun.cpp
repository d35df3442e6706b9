#include "core/FirstRun.h"

namespace GlobalMethodes {

void showFirstRunWindow() {
    // The first-run window belongs to the access gate, which does not exist yet: only the request is kept.
    FirstRun::requested = true;
}

} // namespace GlobalMethodes
