#pragma once

namespace protection {

// The sleep handler spins 1500 ms after the quits, and the system waits 5 s by default before it sleeps.
constexpr int kQuitWaitBudgetMs = 3000;

// Asks every running protected application to quit (SIGTERM, then SIGCONT, to each of the user's
// processes under its name; a launch still held by the lock road is refused instead), one application
// after the other, and removes each name once from unlockedApplications. Waits for each to end
// within a shared bound, so that the caller, the sleep handler, finishes within the system's sleep delay.
// False when a request could not be delivered; the other applications are asked all the same.
// `waitBudgetMs` bounds the waits of all the applications together.
bool killallBlockedApps(int waitBudgetMs = kQuitWaitBudgetMs);

} // namespace protection
