#pragma once

#include "platform/linux/ProcReader.h"

#include <QString>

#include <sys/types.h>

#include <chrono>
#include <vector>

namespace platform {

// A launcher's restart of a launch that was let run, as LibreOffice's launcher does when the application ends to
// finish setting up a new profile: that start was settled, and the restart goes on from it. A launcher here is a
// process that started the application within the restart window of its own start; a shell or file manager the
// user starts it from again began long before, and its next start is a launch of its own. A launcher is known by
// its pid and start time, so that a process that was handed its pid later is not taken for it.
class LauncherRestarts {
public:
    using Clock = std::chrono::steady_clock;

    struct Launcher {
        pid_t pid = 0;                // 0: none
        unsigned long long start = 0; // clock ticks after boot
    };

    explicit LauncherRestarts(const ProcReader& proc);
    LauncherRestarts(const LauncherRestarts&) = delete;
    LauncherRestarts& operator=(const LauncherRestarts&) = delete;

    void setWindow(std::chrono::milliseconds window) { m_window = window; }
    // The process that started `pid` within the window of its own start; none when it began earlier, or when
    // either cannot be read.
    Launcher launcherOf(pid_t pid) const;
    // A launch of the watched entry (`path`, `entryName`) that was let run has ended: its launcher may start it
    // again within the window.
    void noteEnd(const Launcher& launcher, const QString& path, const QString& entryName, Clock::time_point now);
    // Whether `parent` starting the entry now is its restart of such a launch; the end it goes on from is taken,
    // so a launcher restarts once. Allocates nothing: it runs before the hold.
    bool takeRestart(pid_t parent, const QString& path, const QString& entryName, Clock::time_point now);

private:
    struct End {
        QString path;
        QString entryName;
        Launcher launcher;
        Clock::time_point endedAt;
    };

    const ProcReader& m_proc;
    std::chrono::milliseconds m_window{0};
    long m_ticksPerSecond = 100;
    std::vector<End> m_ends;
};

} // namespace platform
