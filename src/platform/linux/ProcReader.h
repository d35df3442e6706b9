#pragma once

#include "platform/linux/UniqueFd.h"

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    size_t operator()(const FileId& id) const noexcept { return std::hash<ino_t>()(id.inode) ^ (id.device << 1); }
};

// The identity of the file at `path` (symbolic links followed); nullopt when there is none.
std::optional<FileId> fileIdentity(const std::string& path);

// The few /proc reads the exec watcher makes, with plain system calls relative to an open /proc folder:
// they sit on the path between a process's exec and its hold, so they avoid every allocation they can.
class ProcReader {
public:
    struct Status {
        pid_t tgid = 0;
        pid_t parent = 0;
        uid_t realUid = static_cast<uid_t>(-1);
    };
    // The state letter, parent, session and start time (clock ticks after boot) of /proc/PID/stat.
    struct Stat {
        char state = '?';
        pid_t parent = 0;
        pid_t session = 0;
        unsigned long long startTime = 0;
    };

    ProcReader();
    ProcReader(const ProcReader&) = delete;
    ProcReader& operator=(const ProcReader&) = delete;

    // Whether /proc is open, opening it now when it could not be opened before (no descriptor to spare):
    // until then nothing can be read.
    bool open();

    // The process's resolved executable; empty when it cannot be read (gone, a kernel thread, a zombie, or
    // another user's process without the privilege). A " (deleted)" mark of a replaced file is dropped.
    std::string executable(pid_t pid) const;
    // The identity (device, inode) of the process's executable, which hard links share; nullopt when it
    // cannot be read. `denied`, when given, tells whether the process is there but may not be read (another
    // user's, or one that made itself non-dumpable), rather than gone, a zombie or a kernel thread.
    std::optional<FileId> identity(pid_t pid, bool* denied = nullptr) const;
    std::optional<Status> status(pid_t pid) const;
    std::optional<Stat> stat(pid_t pid) const;
    // The processes that `pid`'s threads started and that have not ended.
    std::vector<pid_t> children(pid_t pid) const;
    // The files mapped executable into the process (the code it runs), each once, with the identity /proc gives
    // for it.
    std::vector<std::pair<FileId, std::string>> mappedFiles(pid_t pid) const;
    // Whether the process's executable is an ELF shared object without an interpreter of its own: a dynamic
    // loader (or a copy of one, whatever its name), which can load another program, or a static-pie program.
    // Nullopt when it cannot be read.
    std::optional<bool> runsWithoutInterpreter(pid_t pid) const;
    // The name the kernel gives the process (its comm: the file name it executed, cut to 15 bytes), which can be
    // read of every process; empty when it has gone.
    std::string command(pid_t pid) const;
    // The process's arguments (argv), as far as they fit a page.
    std::vector<std::string> arguments(pid_t pid) const;
    // The identity of `path` as the process sees it (a relative path is taken from its working folder).
    std::optional<FileId> identityFor(pid_t pid, const std::string& path) const;
    // The canonical path of `path` as the process sees it; empty when it cannot be resolved.
    std::string canonicalPathFor(pid_t pid, const std::string& path) const;
    // Every process (thread-group leaders only), in the order /proc lists them.
    std::vector<pid_t> processIds() const;
    // The pid most recently handed out in our pid namespace; 0 when it cannot be read.
    pid_t lastPid() const;
    // Pids run from 1 to maxPid() - 1, then wrap.
    pid_t maxPid() const { return m_maxPid; }

private:
    UniqueFd m_proc;
    pid_t m_maxPid = 0;
};

} // namespace platform
