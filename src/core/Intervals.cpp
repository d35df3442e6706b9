#include "core/Intervals.h"

namespace {

// Constant-initialised: the program's values hold before any other code runs.
constinit Intervals g_current;

} // namespace

const Intervals& Intervals::current() {
    return g_current;
}

void Intervals::replace(const Intervals& intervals) {
    g_current = intervals;
}
