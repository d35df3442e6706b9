#pragma once

#include "platform/linux/ProcReader.h"

#include <sys/types.h>

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

// What the exec watcher knows of every process it has seen, so that only a change can be a launch, with the
// processes whose program may still change and are looked at again. A process is known by its pid and by when it
// was seen: a process of that pid that started later is another one, whatever pids were handed out meanwhile.
// Used on the watcher thread alone.
class KnownProcesses {
public:
    struct Known {
        FileId id;
        bool readable = false; // false: could not be read; this user's are looked at again
        bool denied = false;   // there but not readable when last looked at (another user's, at the time)
        bool launch = false;
        // > 0: what it runs does not show yet (the dynamic loader has not mapped its program, an exec has not
        // set up its command line); looked at again.
        int pendingLooks = 0;
        bool interpreter = false;      // a shell, interpreter or env: judged by the script it runs
        FileId script;                 // the script it ran when last looked at, while scripts are watched
        unsigned long long seenAt = 0; // clock ticks after boot, as /proc gives start times
    };

    // A process first seen young may still execute another program (a launcher's child between its fork and
    // its exec, a wrapper script): it is looked at again on this many sweeps, and on `kForkedLooks` more while it
    // still runs its parent's program; after that the watcher's look at every process covers it.
    static constexpr int kYoungLooks = 2;
    static constexpr int kForkedLooks = 60;
    // A process of this user that could not be read is looked at again until it can be.
    static constexpr int kWhileUnreadable = -1;

    struct Actions {
        // Judges a process looked at again that runs another program now, or may run another script.
        std::function<void(pid_t, const FileId&)> examine;
        // Whether the process, which runs `id`, may run a watched script it has not been judged by.
        std::function<bool(pid_t, const FileId&)> mayRunAnotherScript;
        // Judges a process of this user's that may not be read by what can be read of it; true when it was taken
        // as a launch.
        std::function<bool(pid_t)> unreadable;
    };

    KnownProcesses(const ProcReader& proc, uid_t uid, Actions actions);
    KnownProcesses(const KnownProcesses&) = delete;
    KnownProcesses& operator=(const KnownProcesses&) = delete;

    // Forgets every process, and every look again.
    void clear();
    const Known* find(pid_t pid) const;
    bool contains(pid_t pid) const { return m_known.count(pid) != 0; }
    // Every known process; a caller may change what is known of one, not which are known.
    std::unordered_map<pid_t, Known>& all() { return m_known; }
    // What is known of a process seen now, with the identity of its executable when it could be read.
    Known seenNow(FileId id = {}, bool readable = false) const;
    // Knows `pid` as `known`; while its pending looks last, it is among pending().
    void record(pid_t pid, const Known& known);
    // Knows `pid` as `known` unless it is known already; its pending looks stay as they are.
    void add(pid_t pid, const Known& known) { m_known.try_emplace(pid, known); }
    void markLaunch(pid_t pid) { m_known[pid].launch = true; }
    // Forgets what is known of the process; its pending looks stay, and a process given its pid is looked at.
    void forget(pid_t pid) { m_known.erase(pid); }
    // The process has ended: forgotten with its pending looks, unless it is a launch (forgotten through its pidfd).
    void forgetEnded(pid_t pid);
    // Forgets the processes that are not among `running` (sorted), launches apart.
    void forgetGone(const std::vector<pid_t>& running);
    // What is known about a pid handed out anew, in (from, to], belongs to an earlier process. A pid in that range
    // may still belong to the process known by it: the kernel skips the pids of live processes, and after a
    // restart the range can reach around a program that ran before. That process stays known, so that it is never
    // taken for a launch.
    void forgetStale(pid_t from, pid_t to);

    // The processes whose program does not show yet.
    const std::unordered_set<pid_t>& pending() const { return m_pending; }
    bool isLookedAgain(pid_t pid) const { return m_lookAgain.count(pid) != 0; }
    // A process that may not be read tells nothing of what it runs. One of this user's (it made itself
    // non-dumpable) is looked at again until it can be read, which an exec of an ordinary program allows again,
    // and is then judged by what it runs. Another user's process is never this user's launch.
    void noteUnreadable(pid_t pid);
    // A readable process seen for the first time is looked at again on the next sweeps.
    void lookAgainWhileYoung(pid_t pid);
    // Looks again at the processes whose program may still change, and has each judged that runs another program
    // now. `sweeping`: a sweep's look, which also counts their looks down; the lookups after an IN_OPEN only look.
    void lookAgain(bool sweeping);

private:
    // A process whose program may still change: looked at again on the next sweeps and during the lookups
    // after an IN_OPEN.
    struct LookAgain {
        int looks = 0;       // sweeps left; kWhileUnreadable: until it can be read
        bool forked = false; // has had its looks renewed for still running its parent's program
    };

    bool isStale(pid_t pid, const Known& known) const;
    bool runsParentsProgram(pid_t pid, const FileId& id) const;

    const ProcReader& m_proc;
    const uid_t m_uid;
    Actions m_actions;
    long m_ticksPerSecond = 100;
    std::unordered_map<pid_t, Known> m_known;
    std::unordered_set<pid_t> m_pending; // known processes with pendingLooks
    std::unordered_map<pid_t, LookAgain> m_lookAgain;
    std::vector<pid_t> m_lookAgainOrder; // kept to spare an allocation per look
};

} // namespace platform
