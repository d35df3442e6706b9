// Linked into a build of the helper for its tests: the program as installed, its pauses shortened before
// main() runs, so the tests of its restarts do not wait out the real back-off.
#include "support/ShortIntervals.h"

namespace {

const ShortIntervals kShortened;

} // namespace
