#pragma once

#include "platform/linux/ProcConnector.h"
#include "platform/linux/ProcReader.h"
#include "platform/linux/WatchList.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// Finds application launches and their ends on a thread of its own, and stops a launch of a watched
// executable there and then, before anything else runs. Three sources, fastest first:
//  - the kernel's process connector (exec events), when this process may subscribe;
//  - inotify IN_OPEN on the watched executables (an exec opens its file), followed by a look at the pids
//    handed out since, retried for a short bounded time because the exec may not have completed yet;
//  - a sweep of /proc at a fixed interval, which catches what the others missed.
// A process's end is seen through its pidfd.
class ExecWatcher {
public:
    enum Layer : unsigned { Connector = 0x1, OpenWatch = 0x2, Sweep = 0x4 };

    struct Event {
        enum class Kind { Launch, Exit };
        Kind kind = Kind::Launch;
        qint64 pid = 0;
        QString name;
        QString path;
        bool held = false;
    };
    // Called on the watcher thread, in the order the events were found.
    using Sink = std::function<void(Event&&)>;

    explicit ExecWatcher(Sink sink);
    ~ExecWatcher();
    ExecWatcher(const ExecWatcher&) = delete;
    ExecWatcher& operator=(const ExecWatcher&) = delete;

    // Starts watching with the layers asked for that are available; returns those. The processes running at
    // this moment are not launches. Launches reported earlier that ended meanwhile are forgotten unreported.
    unsigned start(unsigned layers, std::chrono::milliseconds sweepInterval);
    // Stops the thread. Launches reported so far stay known, so their ends are reported after a restart.
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

    // May be called from any thread, running or not; while running, returns once the watcher uses the list.
    void setWatchList(WatchList list);

    // Resumes a launch this watcher held; only while stopped.
    void resume(qint64 pid);

    // Whether this process may subscribe to the process connector.
    static bool connectorPermitted();

private:
    struct Known {
        std::string executable; // empty: unreadable, not looked at again until its pid is handed out anew
        bool launch = false;
    };
    struct Launch {
        int pidfd = -1;
        QString name;
        QString path;
        bool unwatched = true;
    };

    void run();
    void wake();
    void takeWatchList();
    void readConnector();
    void readOpenWatch();
    void startOpenLookup();
    void continueOpenLookup();
    void lookAtNewProcesses();
    void sweep();
    void recordBaseline();
    void forgetStale(pid_t from, pid_t to);
    void examine(pid_t pid, std::string executable);
    void reportLaunch(pid_t pid, const std::string& executable);
    void reportExit(pid_t pid);
    void armFileWatches();
    void dropFileWatch(const std::string& executable);
    void armOpenTimer(std::chrono::microseconds delay);
    void addToPoll(int fd, unsigned tag, pid_t pid = 0);
    void closeSources();

    Sink m_sink;
    ProcReader m_proc;
    const uid_t m_uid;
    const pid_t m_self;

    unsigned m_layers = 0;
    int m_epoll = -1;
    int m_wake = -1;
    int m_inotify = -1;
    int m_sweepTimer = -1;
    int m_openTimer = -1;
    std::unique_ptr<ProcConnector> m_connector;
    std::vector<std::pair<ProcConnector::Event, std::string>> m_connectorEvents; // with the new executable
    std::thread m_thread;
    std::atomic<bool> m_quit = false;

    std::mutex m_listMutex;
    std::optional<WatchList> m_pendingList;
    std::condition_variable m_listTaken;
    WatchList m_watch;

    std::unordered_map<pid_t, Known> m_known;
    std::unordered_map<pid_t, Launch> m_launches;
    size_t m_unwatchedPidFds = 0;

    struct FileWatch {
        int wd = -1;
        unsigned long device = 0;
        unsigned long inode = 0;
    };
    std::unordered_map<std::string, FileWatch> m_fileWatches;

    // The lookup after an IN_OPEN: the step reached (-1: none running), whether it held a launch, when it
    // began, when it may spin again, the pids handed out since it began, and the last pid it saw handed out.
    int m_openStep = -1;
    bool m_openFound = false;
    std::chrono::steady_clock::time_point m_openStart;
    std::chrono::steady_clock::time_point m_spinAllowedFrom;
    std::vector<pid_t> m_recent;
    pid_t m_openLastPid = 0;
    pid_t m_sweepLastPid = 0;
};

} // namespace platform
