#pragma once

namespace GlobalMethodes {

// Asks every running protected application to quit (SIGTERM to each of the user's processes under its
// name), one application after the other, and removes each name once from goApps. Waits for each to end
// within a shared bound, so that the caller, the sleep handler, finishes within the system's sleep delay.
// False when a request could not be delivered; the other applications are asked all the same.
bool killallBlockedApps();

} // namespace GlobalMethodes
