#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

namespace platform {

// The launches held by a stop or a freeze and not settled yet, kept in a small file of the user's
// ($XDG_RUNTIME_DIR/sentrel-held-launches, else Sentrel's data folder): such a hold outlives the program that
// made it, and a single continue or thaw frees it once that program is killed, so the next run must know which
// of the processes it finds running were held. Each process is kept with its start time, so that a pid handed out
// again is not taken for it. A hold in a ptrace stop is not kept: it dies with its tracer.
class HeldLaunchRecord {
public:
    struct Process {
        pid_t pid = 0;
        unsigned long long startTime = 0;
        pid_t launch = 0; // the launch it belongs to (itself, or the one that started it)
    };

    static HeldLaunchRecord& instance();
    HeldLaunchRecord(const HeldLaunchRecord&) = delete;
    HeldLaunchRecord& operator=(const HeldLaunchRecord&) = delete;

    // The launch and the processes held with it are held until it is settled.
    void add(pid_t launch, const std::vector<pid_t>& members);
    // The launch was let run, refused or ended.
    void settle(pid_t launch);
    // The processes an earlier run held and never settled; they are forgotten here (a launch held again is added
    // again).
    std::vector<Process> takeUnsettled();
    // Where the record is kept; empty when there is no folder for it.
    static std::string path();

private:
    HeldLaunchRecord() = default;
    std::vector<Process> readFile(const std::string& file) const;
    void writeFile(const std::string& file) const;

    std::mutex m_mutex;
    std::vector<Process> m_held; // this run's
};

} // namespace platform
