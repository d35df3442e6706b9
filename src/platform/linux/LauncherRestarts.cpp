#include "LauncherRestarts.h"

#include <algorithm>

#include <unistd.h>

namespace platform {

LauncherRestarts::LauncherRestarts(const ProcReader& proc) : m_proc(proc) {
    if (const long ticks = ::sysconf(_SC_CLK_TCK); ticks > 0) {
        m_ticksPerSecond = ticks;
    }
}

LauncherRestarts::Launcher LauncherRestarts::launcherOf(pid_t pid) const {
    const std::optional<ProcReader::Stat> stat = m_proc.stat(pid);
    const std::optional<ProcReader::Stat> parent = stat && stat->parent > 1 ? m_proc.stat(stat->parent) : std::nullopt;
    if (!parent || parent->startTime > stat->startTime) {
        return {};
    }
    const auto lead = std::chrono::milliseconds((stat->startTime - parent->startTime) * 1000 / m_ticksPerSecond);
    return lead <= m_window ? Launcher{stat->parent, parent->startTime} : Launcher{};
}

void LauncherRestarts::noteEnd(const Launcher& launcher, const QString& path, const QString& entryName,
                               Clock::time_point now) {
    if (launcher.pid > 0) {
        m_ends.push_back(End{path, entryName, launcher, now});
    }
}

bool LauncherRestarts::takeRestart(pid_t parent, const QString& path, const QString& entryName, Clock::time_point now) {
    if (parent <= 1) {
        return false;
    }
    std::erase_if(m_ends, [&](const End& end) { return now - end.endedAt > m_window; });
    if (m_ends.empty()) {
        return false;
    }
    const std::optional<ProcReader::Stat> parentStat = m_proc.stat(parent);
    if (!parentStat) {
        return false;
    }
    const auto found = std::find_if(m_ends.begin(), m_ends.end(), [&](const End& end) {
        return end.launcher.pid == parent && end.launcher.start == parentStat->startTime && end.path == path &&
               end.entryName == entryName;
    });
    if (found == m_ends.end()) {
        return false;
    }
    m_ends.erase(found);
    return true;
}

} // namespace platform
