#pragma once

namespace GlobalMethodes {

// The program is asked from outside to end (SIGTERM and the like): a pending lock is refused, the
// settings are saved, and the program quits whatever the protection switch says; the login helper
// starts it again.
void closeOnTerminationSignal();

} // namespace GlobalMethodes
