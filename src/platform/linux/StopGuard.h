#pragma once

#include "platform/linux/UniqueFd.h"

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace platform {

// Keeps held processes stopped where no freeze cgroup can hold them: a process that something continued
// is stopped again within a poll interval, before a starting program gets as far as showing a window. It
// polls only while it guards something, and less often the more it guards.
class StopGuard {
public:
    static StopGuard& instance();
    ~StopGuard();
    StopGuard(const StopGuard&) = delete;
    StopGuard& operator=(const StopGuard&) = delete;

    // Guards the process held by the pidfd (which stays the caller's).
    void guard(pid_t pid, int pidfd);
    // The process may run: it is no longer stopped again.
    void release(pid_t pid);
    bool guards(pid_t pid);

    // How often the guarded processes are looked at.
    static std::chrono::microseconds interval(size_t guarded);

private:
    StopGuard() = default;
    struct Guarded {
        UniqueFd pidfd;
        UniqueFd stat;
    };
    void run();
    void drop(std::unordered_map<pid_t, Guarded>::iterator it);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unordered_map<pid_t, Guarded> m_guarded;
    std::thread m_thread;
    bool m_quit = false;
};

} // namespace platform
