#pragma once

#include "platform/linux/UniqueFd.h"

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {

// Holds launches in a ptrace stop. Unlike a stop signal this is no job-control stop: no continue undoes it
// (a kill -CONT, or the hang-up and continue the kernel sends a process group that became orphaned when
// the launcher that started it exits at once), a shell waiting for the launch in the foreground keeps
// waiting, and no other tracer can attach. Only a kill ends it, and it ends with the thread that holds it
// (PTRACE_O_EXITKILL): a held launch never outlives the hold unchecked.
//
// The kernel takes ptrace requests only from the thread that attached, so holds are made, let go and
// reaped on the owner's thread, which calls serve() whenever it is woken and whenever timerFd() fires.
// Other threads ask for a launch to be let go or killed; the owner carries that out.
class TraceHold {
public:
    enum class Outcome {
        Held,         // each of its threads is traced and asked to stop
        Traced,       // another process traces it: no hold of any kind would keep it from running
        NotPermitted, // ptrace is refused here (Yama, a process that is not dumpable): hold it another way
        Ended,
    };

    // `wake` makes the owner's thread call serve() soon; it may be called from any thread.
    explicit TraceHold(std::function<void()> wake);
    ~TraceHold();
    TraceHold(const TraceHold&) = delete;
    TraceHold& operator=(const TraceHold&) = delete;

    // Off, launches are held by the other means (for tests of those).
    static void setEnabled(bool enabled);
    static bool enabled();
    // The thread that traces `pid`, or 0.
    static pid_t tracerOf(pid_t pid);

    // On the owner's thread. Holds `pid`, every thread of it, and whatever they start from now on, as part of
    // the launch `launch` (a launch, or a process it started before it was held).
    Outcome hold(pid_t pid, pid_t launch);
    // On the owner's thread. Waits, at most `bound`, until the held process has stopped: a fork it was making
    // when it was seized has then returned, and the child it made, which no tracer follows, is held as well.
    // False when it did not stop within the bound (it is held all the same once it does), or is not held.
    bool awaitStop(pid_t pid, std::chrono::microseconds bound);
    // Runs the requests of other threads, takes in the stops and ends of what it holds, and lets go of what was
    // let go once it has stopped.
    void serve();
    // Kills whatever it still holds, waits for it to end and takes no more requests.
    void close();
    // Becomes readable while it holds something, so that ends are taken in even when nothing else wakes the
    // owner; serve() reads it.
    int timerFd() const { return m_timer.get(); }

    // From any thread. Lets the launch run: each of its processes is let go as soon as it has stopped. False
    // when none of it is held (any more), or the owner did not answer.
    bool letGo(pid_t launch);
    // Kills the launch with every process of it that is held.
    void kill(pid_t launch);
    bool holds(pid_t pid) const;

private:
    struct Tracee {
        pid_t process = 0; // its thread group
        pid_t launch = 0;
        bool stopped = false;
        int signal = 0; // a signal it stopped to have delivered, which it still gets once let go
        bool letGo = false;
        bool seized = false; // attached by a seize, not traced from its fork: it may have forked meanwhile
    };
    enum class Action { LetGo, Kill };
    struct Request {
        Action action;
        pid_t launch;
        unsigned long id;
    };

    bool attach(pid_t tid, pid_t process, pid_t launch);
    void attachOtherThreads(pid_t pid, pid_t launch);
    void reap();
    void stopped(std::unordered_map<pid_t, Tracee>::iterator it, int status);
    void forget(std::unordered_map<pid_t, Tracee>::iterator it);
    void holdUntracedChildren(pid_t process, pid_t launch);
    bool endsIt(pid_t process, int signal) const;
    void endSignalled();
    bool carryOut(const Request& request);
    bool letGoNow(pid_t launch);
    void killNow(pid_t launch);
    bool detachIfStopped(std::unordered_map<pid_t, Tracee>::iterator it);
    void updateTimer();
    bool onOwnerThread() const;

    std::unordered_map<pid_t, Tracee> m_tracees; // by thread id; the owner's thread alone uses it
    std::vector<pid_t> m_reaping;                // kept to spare an allocation per look
    UniqueFd m_timer;
    std::atomic<std::thread::id> m_owner{}; // read by every thread that asks

    mutable std::mutex m_mutex;
    std::condition_variable m_answered;
    std::function<void()> m_wake;
    std::vector<Request> m_requests;
    std::vector<std::pair<unsigned long, bool>> m_answers;
    std::vector<pid_t> m_held; // the processes held, for holds() from any thread
    unsigned long m_nextRequest = 1;
    bool m_closed = false;
};

} // namespace platform
