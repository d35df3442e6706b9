#pragma once

#include <sys/types.h>

// Sessions of the launches Sentrel makes itself, to learn what an application runs. Their processes are
// never taken for a launch of a protected application: locking them would lock Sentrel out of its own work.
// Only processes that launch started are in its session, so nothing else can hide in it.
namespace platform::OwnLaunches {

void add(pid_t session);
void remove(pid_t session);
// Safe from any thread.
bool contains(pid_t session);

} // namespace platform::OwnLaunches
