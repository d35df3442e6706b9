#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// The few /proc reads the exec watcher makes, with plain system calls relative to an open /proc folder:
// they sit on the path between a process's exec and its hold, so they avoid every allocation they can.
class ProcReader {
public:
    struct Status {
        pid_t tgid = 0;
        pid_t parent = 0;
        uid_t realUid = static_cast<uid_t>(-1);
    };

    ProcReader();
    ~ProcReader();
    ProcReader(const ProcReader&) = delete;
    ProcReader& operator=(const ProcReader&) = delete;

    // The process's resolved executable; empty when it cannot be read (gone, a kernel thread, a zombie, or
    // another user's process without the privilege). A " (deleted)" mark of a replaced file is dropped.
    std::string executable(pid_t pid) const;
    std::optional<Status> status(pid_t pid) const;
    // Every process (thread-group leaders only), in the order /proc lists them.
    std::vector<pid_t> processIds() const;
    // The pid most recently handed out in our pid namespace; 0 when it cannot be read.
    pid_t lastPid() const;
    pid_t maxPid() const { return m_maxPid; }

private:
    int m_proc = -1;
    pid_t m_maxPid = 0;
};

} // namespace platform
