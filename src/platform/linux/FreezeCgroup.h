#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace platform {

// Holds stopped processes in a frozen cgroup v2 of their own, where no signal lets them run: a continue
// (a kill -CONT, or the kernel's SIGHUP and SIGCONT to a process group that became orphaned) does nothing
// to a frozen process. Once frozen, a held process is continued, so that it is no longer stopped and its
// process group gets no such signals at all. The hold cgroup is made beneath the cgroup the launch runs
// in: moving between the two needs write access to that cgroup alone (the user's own units under a
// systemd user session delegate it), the launch's unit stays populated meanwhile, and the way back is
// always there. Cgroups are named in the hierarchy by their path from its root ("/a/b").
class FreezeCgroup {
public:
    // The cgroup v2 mount point, empty when there is none.
    static const std::string& mountPoint();
    // Off, every hold is left to the stop guard (for tests of that path).
    static void setEnabled(bool enabled);
    static bool enabled();

    // Moves the processes that share the first one's cgroup into a new frozen cgroup beneath it, or into
    // the hold cgroup the first one is already in (a hold left by an earlier run), and waits until they
    // are frozen. False, with nothing changed, when the first one cannot be frozen that way; the caller
    // asks `holds` for each of the others.
    static bool freeze(const std::vector<pid_t>& pids);
    // The hold cgroup the process is in, or empty.
    static std::string groupOf(pid_t pid);
    // The process is in a hold cgroup that is frozen.
    static bool holds(pid_t pid);
    // Thaws the hold cgroup, moves its processes back where they came from and removes it.
    static void release(const std::string& group);
    // Kills every process in the hold cgroup and removes it once they are gone.
    static void kill(const std::string& group);
    // Removes the hold cgroup if it is empty.
    static void remove(const std::string& group);
    // Removes the empty hold cgroups whose run of the program or whose launch has ended; how many.
    static int removeLeftovers();

private:
    static bool waitFor(const std::string& group, const char* line, std::chrono::milliseconds bound);
};

} // namespace platform
