#include "StopGuard.h"

#include "platform/linux/PidFd.h"

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// An X11 or Wayland program needs tens of milliseconds from its continue to its first window.
constexpr auto kInterval = 2ms;
// Each guarded process adds this much to the interval, so that a large family costs no more.
constexpr auto kPerProcess = 50us;

// The state letter of an open /proc/PID/stat; 0 when the process has gone.
char stateOf(int stat) {
    char text[512];
    const ssize_t length = ::pread(stat, text, sizeof text - 1, 0);
    if (length <= 0) {
        return 0;
    }
    // The name in parentheses may itself hold blanks and parentheses: the state follows the last ')'.
    const std::string_view line(text, static_cast<size_t>(length));
    const size_t close = line.rfind(')');
    return close == std::string_view::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

} // namespace

StopGuard& StopGuard::instance() {
    static StopGuard guard;
    return guard;
}

StopGuard::~StopGuard() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (auto it = m_guarded.begin(); it != m_guarded.end();) {
        drop(it++);
    }
}

std::chrono::microseconds StopGuard::interval(size_t guarded) {
    return kInterval + kPerProcess * static_cast<long>(guarded);
}

void StopGuard::guard(pid_t pid, int pidfd) {
    UniqueFd own(::fcntl(pidfd, F_DUPFD_CLOEXEC, 0));
    UniqueFd stat(::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC));
    if (!own || !stat) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_guarded.find(pid); it != m_guarded.end()) {
        drop(it);
    }
    m_guarded.emplace(pid, Guarded{std::move(own), std::move(stat)});
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { run(); });
    }
    m_changed.notify_all();
}

void StopGuard::release(pid_t pid) {
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_guarded.find(pid); it != m_guarded.end()) {
        drop(it);
    }
}

bool StopGuard::guards(pid_t pid) {
    const std::lock_guard lock(m_mutex);
    return m_guarded.count(pid) != 0;
}

void StopGuard::drop(std::unordered_map<pid_t, Guarded>::iterator it) {
    m_guarded.erase(it);
}

void StopGuard::run() {
    ::prctl(PR_SET_NAME, "StopGuard");
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (m_guarded.empty()) {
            m_changed.wait(lock);
            continue;
        }
        m_changed.wait_for(lock, interval(m_guarded.size()));
        for (auto it = m_guarded.begin(); it != m_guarded.end();) {
            const char state = stateOf(it->second.stat.get());
            if (state == 0 || state == 'Z' || state == 'X' || pidfd::hasEnded(it->second.pidfd.get())) {
                drop(it++);
                continue;
            }
            // 'T' stopped, 't' stopped by a debugger: either way it does not run.
            if (state != 'T' && state != 't') {
                pidfd::sendSignal(it->second.pidfd.get(), SIGSTOP);
            }
            ++it;
        }
    }
}

} // namespace platform
