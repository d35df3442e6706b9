#include "ExecutableWatches.h"

#include <algorithm>
#include <cerrno>

#include <sys/inotify.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr uint32_t kFileWatchMask = IN_OPEN | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

bool ExecutableWatches::open() {
    m_inotify.reset(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    return isOpen();
}

void ExecutableWatches::close() {
    m_inotify.reset();
    m_watches.clear();
    m_short = 0;
    m_refused.clear();
}

bool ExecutableWatches::arm(const std::unordered_map<std::string, size_t>& executables) {
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        if (executables.count(it->first) == 0) {
            const std::string executable = (it++)->first;
            drop(executable);
        } else {
            ++it;
        }
    }
    bool replaced = false;
    m_short = 0;
    m_refused.clear();
    for (const auto& [executable, entry] : executables) {
        replaced |= watch(executable);
    }
    return replaced;
}

ExecutableWatches::Activity ExecutableWatches::read() {
    alignas(inotify_event) char buffer[4096];
    Activity activity;
    ssize_t length = 0;
    while ((length = ::read(m_inotify.get(), buffer, sizeof buffer)) > 0) {
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            activity.opened |= (event->mask & IN_OPEN) != 0;
            activity.overflowed |= (event->mask & IN_Q_OVERFLOW) != 0;
            activity.changed |= (event->mask & (IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return activity;
}

bool ExecutableWatches::watch(const std::string& executable) {
    const std::optional<FileId> id = fileIdentity(executable);
    if (!id) {
        return false;
    }
    const auto existing = m_watches.find(executable);
    if (existing != m_watches.end() && existing->second.id == *id) {
        return false;
    }
    const int wd = ::inotify_add_watch(m_inotify.get(), executable.c_str(), kFileWatchMask);
    if (wd < 0) {
        if (errno == ENOSPC || errno == ENOMEM) {
            ++m_short;
        } else if (errno != ENOENT) {
            m_refused.insert(executable); // not readable, or a file system without watches
        }
        return false;
    }
    if (existing != m_watches.end() && existing->second.wd != wd) {
        drop(executable);
    }
    m_watches[executable] = FileWatch{wd, *id};
    return true;
}

void ExecutableWatches::drop(const std::string& executable) {
    const auto it = m_watches.find(executable);
    if (it == m_watches.end()) {
        return;
    }
    const int wd = it->second.wd;
    m_watches.erase(it);
    // Hard links of one file share its watch.
    const bool shared =
        std::any_of(m_watches.begin(), m_watches.end(), [wd](const auto& other) { return other.second.wd == wd; });
    if (!shared) {
        ::inotify_rm_watch(m_inotify.get(), wd);
    }
}

} // namespace platform
