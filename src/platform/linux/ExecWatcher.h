#pragma once

#include "platform/ApplicationLaunch.h"
#include "platform/ProcessControl.h"
#include "platform/WatchObstacle.h"
#include "platform/linux/ExecutableWatches.h"
#include "platform/linux/KnownProcesses.h"
#include "platform/linux/LauncherRestarts.h"
#include "platform/linux/OpenLookup.h"
#include "platform/linux/ProcConnector.h"
#include "platform/linux/ProcReader.h"
#include "platform/linux/ProgramJudge.h"
#include "platform/linux/TraceHold.h"
#include "platform/linux/UniqueFd.h"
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

// Finds launches of the watched programs and their ends on a thread of its own, and holds such a launch
// there and then, with the processes it has started by then, before anything else runs: in a ptrace stop
// where the system allows it (the thread is the tracer, so it lives as long as the watcher, started or not),
// else stopped and kept held by a freeze or the stop guard. Every other
// launch is settled on this thread: it is never signalled and never reported. Three sources, fastest
// first:
//  - the kernel's process connector (exec events), when this process may subscribe;
//  - inotify IN_OPEN on the watched executables (an exec opens its file), followed by a look at the pids
//    handed out since, retried for a short bounded time because the exec may not have completed yet;
//  - a look at the processes not seen before at a fixed interval, and at every process every few
//    intervals, which catches what the others missed; at every interval while the others do not see every
//    exec of a watched program.
// A program is watched by the identity of its file (every hard link of it), or by its process name; a
// process run by a dynamic loader (ld.so PROGRAM, whatever its name) by the program it maps, and a shell,
// interpreter or env by the script its command line runs. The processes of Sentrel's own launches
// (OwnLaunches) are never launches. A launch's end is seen through its pidfd.
class ExecWatcher {
public:
    enum Layer : unsigned { Connector = 0x1, OpenWatch = 0x2, Sweep = 0x4 };

    struct Event {
        enum class Kind { Launch, Exit };
        Kind kind = Kind::Launch;
        ApplicationLaunch launch; // an exit: the launch that ended, with no process
    };
    // Called on the watcher thread, in the order the events were found.
    using Sink = std::function<void(Event&&)>;

    explicit ExecWatcher(Sink sink);
    ~ExecWatcher();
    ExecWatcher(const ExecWatcher&) = delete;
    ExecWatcher& operator=(const ExecWatcher&) = delete;

    // Starts watching with the layers asked for that are available and could be set up; returns those. With
    // none, nothing runs (0). `sweepInterval` is how often new processes are looked at. What runs at this
    // moment is no launch, except a held process of a watched program (a launch held by an earlier run of
    // the program that ended meanwhile) and, at the first start, what started since this program did.
    // Launches reported earlier that ended meanwhile are forgotten unreported. A launch that its launcher
    // starts again within `restartWindow` of the end of one it was let run from, when that one started
    // within `restartWindow` of the launcher, goes on from it (see restartsLetRunLaunch).
    unsigned start(unsigned layers, std::chrono::milliseconds sweepInterval, std::chrono::milliseconds restartWindow);
    // Stops watching; what is held stays held. Launches reported so far stay known, so their ends are
    // reported after a restart.
    void stop();
    bool isRunning() const { return m_running; }
    // Whether the thread still watches: it gives up when the system fails it (its poll breaks down), and what
    // it held in a ptrace stop dies with it.
    bool isWatching() const { return m_watching; }

    // May be called from any thread, running or not; while running, returns once the watcher uses the list,
    // or after a short bounded wait when the watcher does not answer (it then takes the list when it can).
    void setWatchList(WatchList list);

    // Whether an exec of a watched program is seen the moment it happens: through the process connector, or the
    // open watch on every watched file. False while stopped, and while the look at the processes every interval
    // finds them alone (the user's inotify instances or watches are used up): it then looks at what every
    // process runs at each interval, and sets the open watch up again as soon as the system lets it.
    bool watchesAtOnce() const { return m_atOnce; }
    // The paths of the watched entries whose launches cannot be held: their file is missing, is a shell,
    // interpreter or env, cannot be read (and so neither can its processes: nor one that runs with privileges
    // of its own, for an ordinary user), or lies on a file system that refuses to be watched. Up to date when
    // start() returns, and when setWatchList() returns while running.
    std::vector<QString> unwatchedPaths() const;
    // Why the entry of that path cannot be held; None for one that can, or that is not watched.
    WatchObstacle obstacleTo(const QString& path) const;
    // Called on the watcher thread whenever what watchesAtOnce() or unwatchedPaths() tell changes while it
    // runs; set before start().
    void onWatchingChanged(std::function<void()> changed) { m_watchingChanged = std::move(changed); }

    // Whether this process may subscribe to the process connector.
    static bool connectorPermitted();

private:
    struct Launch {
        UniqueFd pidfd;
        QString name;
        QString path;
        QString entryName;
        bool script = false; // a shell or interpreter runs the watched script
        // Set once the launch is let run: shared with the handle it was reported with, through which it is.
        std::shared_ptr<const std::atomic<bool>> letRun;
        LauncherRestarts::Launcher launcher; // the one that started it right after it began itself, if any
    };
    using Known = KnownProcesses::Known;
    using Judged = ProgramJudge::Judged;
    using Script = ProgramJudge::Script;

    bool startThread();
    void endThread();
    unsigned onThread(const std::function<unsigned()>& task);
    bool runTask();
    unsigned beginWatching(unsigned layers, std::chrono::milliseconds sweepInterval,
                           std::chrono::milliseconds restartWindow);
    void endWatching();
    void run();
    static void askForShortSlices();
    void wake();
    uint64_t takeWatchList();
    void noteListApplied(uint64_t generation);
    void updateWatchState(bool tell);
    WatchObstacle obstacleTo(const std::string& file) const;
    void sweepTick();
    void mendFastWatch();
    void lookForExecs();
    void readConnector();
    void readOpenWatch();
    void lookAtNewProcesses();
    void sweep(bool everyProcess);
    bool lookAtPidsSince(pid_t last);
    void recordBaseline();
    void endContinuedHolds();
    bool mayBeWatched(pid_t pid, const FileId& id) const;
    bool mayRunAnotherScript(pid_t pid, const FileId& id) const;
    void examine(pid_t pid, std::optional<FileId> id);
    void recordScripts();
    void unreadable(pid_t pid);
    bool examineUnreadable(pid_t pid, bool judge = true);
    const WatchEntry* unreadableEntry(const std::string& name, const std::string& command) const;
    bool parentRuns(pid_t parent, const Judged& judged) const;
    bool inOwnSession(pid_t pid) const;
    // A process that may have started a program, with the identity of its executable when it was read.
    using Found = std::pair<pid_t, std::optional<FileId>>;
    void examineWatchedFirst(const std::vector<Found>& found);
    void lookAgainAtPending();
    bool restartsLetRunLaunch(pid_t parent, const WatchEntry& entry);
    void reportLaunch(pid_t pid, const WatchEntry& entry, const std::string& program, bool script);
    void goOnFromLetRunLaunch(pid_t pid, const WatchEntry& entry, const std::string& program, bool script);
    Launch& watchLaunch(pid_t pid, UniqueFd fd, const WatchEntry& entry, const QString& name, bool script);
    QString launchName(pid_t pid, const std::string& program, bool script) const;
    enum class Hold { Traced, Stopped, Refused, Ended };
    Hold hold(pid_t pid, int pidfd);
    std::vector<UniqueFd> holdFamily(pid_t pid, bool traced);
    bool awaitStop(pid_t pid, bool traced, std::chrono::steady_clock::time_point deadline);
    void refuse(pid_t pid, int pidfd);
    void reportExit(pid_t pid);
    void armFileWatches();
    bool addToPoll(int fd, unsigned tag, pid_t pid = 0, unsigned flags = 0);
    bool setUpConnector();
    bool setUpOpenWatch();
    bool setUpSweep(std::chrono::milliseconds interval);
    void listenToConnector(bool later);

    Sink m_sink;
    ProcReader m_proc;
    const uid_t m_uid;
    const gid_t m_gid;
    const pid_t m_self;
    bool m_startedBefore = false;

    unsigned m_askedLayers = 0;
    unsigned m_layers = 0;
    UniqueFd m_epoll;
    UniqueFd m_wake;
    ExecutableWatches m_files;
    UniqueFd m_sweepTimer;
    UniqueFd m_connectorTimer;
    unsigned m_sweepTicks = 0;
    std::unique_ptr<ProcConnector> m_connector;
    std::vector<std::pair<ProcConnector::Event, std::optional<FileId>>> m_connectorEvents;
    std::thread m_thread;
    std::atomic<bool> m_quit = false;
    std::atomic<bool> m_watching = false;
    std::atomic<bool> m_running = false;    // started and not stopped
    std::shared_ptr<TraceHold> m_traceHold; // made for each thread, which it belongs to

    // Start and stop run on the thread, which alone touches the watcher's state while it runs.
    std::mutex m_taskMutex;
    std::condition_variable m_taskDone;
    std::function<unsigned()> m_task;
    unsigned m_taskResult = 0;
    bool m_threadEnded = false;

    std::mutex m_listMutex;
    std::optional<WatchList> m_pendingList;
    std::condition_variable m_listTaken;
    // Lists handed to setWatchList(), and the last of them the watcher uses with its state told.
    uint64_t m_listsGiven = 0;
    uint64_t m_listsApplied = 0;

    std::function<void()> m_watchingChanged;
    std::atomic<bool> m_atOnce = false;
    mutable std::mutex m_stateMutex;
    std::vector<QString> m_unwatched;
    std::vector<WatchObstacle> m_obstacles; // of each of m_unwatched
    WatchList m_watch;
    const ProgramJudge m_judge;

    KnownProcesses m_known;
    std::unordered_map<pid_t, Launch> m_launches;
    LauncherRestarts m_restarts{m_proc};
    std::vector<pid_t> m_toJudge; // found at the start, judged first on the thread
    // The processes of this user's that may not be read: their start time and the kernel's name for them when last
    // judged.
    std::unordered_map<pid_t, std::pair<unsigned long long, std::string>> m_unreadable;
    pid_t m_sweepLastPid = 0;

    OpenLookup m_openLookup; // the lookup after an IN_OPEN
};

} // namespace platform
