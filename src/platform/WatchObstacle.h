#pragma once

namespace platform {

// Why the launches of a protected program cannot be held.
enum class WatchObstacle {
    None,
    Gone,        // the program is missing (or names no program of its own: a shell, an interpreter, env)
    Unreadable,  // the user may not read it, and so not the processes that run it
    Privileged,  // it runs with privileges of its own (set-user-ID or set-group-ID, file capabilities)
    Unwatchable, // its file system refuses to be watched
};

} // namespace platform
