#include "platform/ProcessLimits.h"

#include <sys/resource.h>

namespace platform::ProcessLimits {

namespace {

// Written once at start-up, before any child is started; read in children only.
rlimit g_started{RLIM_INFINITY, RLIM_INFINITY};
bool g_raised = false;

} // namespace

void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) {
        return;
    }
    const rlimit started = limit;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) {
        g_started = started;
        g_raised = true;
    }
}

void restoreOpenFileLimitInChild() {
    if (g_raised) {
        ::setrlimit(RLIMIT_NOFILE, &g_started);
    }
}

} // namespace platform::ProcessLimits
