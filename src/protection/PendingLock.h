#pragma once

// The lock the lock road has pending, if any: the lock window's, or a fingerprint request's.
namespace PendingLock {

// Ends the pending lock: its launch is refused on its own process, never on every process of its name.
void terminate();

} // namespace PendingLock
