#pragma once

#include "platform/linux/UniqueFd.h"

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// Keeps the holds that are no ptrace stop from giving way. A stopped process that something continued is
// stopped again within a poll interval, before a starting program gets as far as showing a window, once:
// the kernel continues a process group once when it becomes orphaned, but a process continued again is
// being fought for, and is refused (killed) with whatever it started meanwhile. So is a process that
// another tracer took. A frozen hold is watched for a thaw and for a member moved out of it; either
// refuses the whole hold at once. It polls only while it guards something, and less often the more it
// guards.
class StopGuard {
public:
    static StopGuard& instance();
    ~StopGuard();
    StopGuard(const StopGuard&) = delete;
    StopGuard& operator=(const StopGuard&) = delete;

    // Guards the stopped process held by the pidfd (which stays the caller's). False when it cannot (no
    // descriptor left): a hold that cannot be guarded must not stand.
    bool guard(pid_t pid, int pidfd);
    // Guards a frozen hold: the hold cgroup `group` stays frozen, with each member (pid and pidfd, which stay
    // the caller's) in it. False when it cannot.
    bool guardFrozen(const std::string& group, const std::vector<std::pair<pid_t, int>>& members);
    // The process, or the frozen hold it leads, may run: it is no longer guarded.
    void release(pid_t pid);
    // Whether the stopped process is guarded.
    bool guards(pid_t pid);

    // How often the guarded processes are looked at.
    static std::chrono::microseconds interval(size_t guarded);
    // How often a stopped process may be continued before it is refused.
    static constexpr int kContinuesTaken = 1;

private:
    StopGuard();
    struct Guarded {
        UniqueFd pidfd;
        UniqueFd stat;
        UniqueFd schedstat; // its /proc/PID/schedstat: how often it was scheduled
        int continues = 0;
        // How often it had been scheduled when it was last seen stopped; unset until it is.
        std::optional<unsigned long long> scheduled;
    };
    struct Member {
        pid_t pid = 0;
        UniqueFd pidfd;
        UniqueFd cgroup; // its /proc/PID/cgroup
    };
    struct FrozenHold {
        std::string group;
        UniqueFd events; // the group's cgroup.events, which signals a change
        UniqueFd freeze; // its cgroup.freeze: whether it is to be frozen
        std::vector<Member> members;
    };
    enum class Frozen { Held, Broken, Ended };
    void run();
    bool check(pid_t pid, Guarded& guarded);
    bool continuedOnce(pid_t pid, Guarded& guarded);
    void holdChildren(pid_t pid);
    Frozen look(const FrozenHold& hold) const;
    void refuse(pid_t pid, int pidfd);
    void refuse(const FrozenHold& hold);
    void wake();

    std::mutex m_mutex;
    std::unordered_map<pid_t, Guarded> m_guarded;
    std::unordered_map<pid_t, FrozenHold> m_frozen; // by their first member
    UniqueFd m_wake;
    std::thread m_thread;
    bool m_quit = false;
};

} // namespace platform
