#include "ExecWatcher.h"

#include "platform/OwnLaunches.h"
#include "platform/linux/BaseName.h"
#include "platform/linux/HeldLaunchRecord.h"
#include "platform/linux/Interpreters.h"
#include "platform/linux/PidFd.h"
#include "platform/linux/ProcConnector.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <utility>
#include <fcntl.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// What woke the loop; kept in the upper half of the epoll data, a pid in the lower half.
enum Tag : unsigned {
    WakeTag = 1,
    ConnectorTag,
    ConnectorTimerTag,
    OpenWatchTag,
    SweepTimerTag,
    OpenTimerTag,
    PidFdTag,
    TraceTimerTag
};

// How long setWatchList waits for the watcher thread to take the list.
constexpr auto kListTakenWithin = 2s;
// The time slice the watcher thread asks for: shorter than the scheduler's default, so that its wake-up
// preempts the exec it must catch.
constexpr auto kShortSlice = 1ms;
// The kernel's sched_attr (its first version), which the C library does not declare.
struct SchedAttributes {
    uint32_t size = sizeof(SchedAttributes);
    uint32_t sched_policy = 0;
    uint64_t sched_flags = 0;
    int32_t sched_nice = 0;
    uint32_t sched_priority = 0;
    uint64_t sched_runtime = 0;
    uint64_t sched_deadline = 0;
    uint64_t sched_period = 0;
};
static_assert(sizeof(SchedAttributes) == 48);
// The sweep's cheap look takes in as many pids handed out since the last look as a look after an IN_OPEN.
constexpr int kMaxNewPids = OpenLookup::kMaxNewPids;
// Every this many looks at the new processes (30 s), every process is looked at, for an exec by a process
// that was already known: the open watch sees those of the watched files at once and the connector every
// one, so this only catches a program of a watched name run by an old process, and keeps an idle machine
// cheap to watch.
constexpr unsigned kFullSweepEvery = 60;
// A process that still runs its parent's program is looked at again for a full sweep's worth of sweeps.
static_assert(KnownProcesses::kForkedLooks == static_cast<int>(kFullSweepEvery));
// How often a process is looked at again while what it runs does not show yet: the dynamic loader maps its
// program right after it starts, and an exec sets up its command line right after it switches programs.
constexpr int kPendingLooks = 40;
// A launch and its descendants are held together; a program that forks this many before it is stopped
// is held with the first of them.
constexpr size_t kMaxFamily = 512;
// How long the hold of a launch waits for its processes to stop before it lists what they started and reports it:
// a stop lands within microseconds of the process's next turn on a CPU, which on a busy machine may be tens of
// milliseconds away, unless it is inside a long system call (a vfork waiting for its child). A traced one that stops
// later has its children held when its stop is taken in; one held by a stop is waited for until kFamilyStopsLate, and
// its children listed again once it has stopped: until then it may still fork.
constexpr auto kFamilyStopsWithin = 1s;
constexpr auto kFamilyStopsLate = 5s;
// While the open watch holds the watched files at once, the connector's events are taken in batches at
// most this often: on a machine that starts many processes, waking for each of them costs more than
// everything else the watcher does. The first event after a quiet spell is taken at once.
constexpr auto kConnectorBatch = 100ms;

uint64_t pollData(unsigned tag, pid_t pid) {
    return (static_cast<uint64_t>(tag) << 32) | static_cast<uint32_t>(pid);
}

void drain(int fd) {
    uint64_t count = 0;
    while (::read(fd, &count, sizeof count) > 0) {
    }
}

QString decoded(std::string_view text) {
    return QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace

ExecWatcher::ExecWatcher(Sink sink)
    : m_sink(std::move(sink)), m_uid(::getuid()), m_gid(::getgid()), m_self(::getpid()), m_judge(m_proc, m_watch),
      m_known(m_proc, m_uid,
              {
                  .examine = [this](pid_t pid, const FileId& id) { examine(pid, id); },
                  .mayRunAnotherScript = [this](pid_t pid, const FileId& id) { return mayRunAnotherScript(pid, id); },
                  .unreadable = [this](pid_t pid) { return examineUnreadable(pid); },
              }),
      m_openLookup({
          .look = [this] { lookAtNewProcesses(); },
          .lookAtEveryProcess = [this] { sweep(true); },
      }) {}

ExecWatcher::~ExecWatcher() {
    stop();
    endThread();
}

bool ExecWatcher::connectorPermitted() {
    return ProcConnector::open() != nullptr;
}

unsigned ExecWatcher::start(unsigned layers, std::chrono::milliseconds sweepInterval,
                            std::chrono::milliseconds restartWindow) {
    if (m_running) {
        return m_layers;
    }
    if (!startThread()) {
        return 0;
    }
    const unsigned started = onThread([&] { return beginWatching(layers, sweepInterval, restartWindow); });
    m_running = started != 0;
    return started;
}

void ExecWatcher::stop() {
    if (!m_running) {
        return;
    }
    onThread([this] {
        endWatching();
        return 0u;
    });
    m_running = false;
}

// The thread outlives a stop: a launch it holds in a ptrace stop is held by this thread and no other.
bool ExecWatcher::startThread() {
    {
        const std::lock_guard lock(m_taskMutex);
        if (m_thread.joinable() && !m_threadEnded) {
            return true;
        }
    }
    endThread(); // one whose poll broke down
    m_epoll.reset(::epoll_create1(EPOLL_CLOEXEC));
    m_wake.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    m_traceHold = std::make_shared<TraceHold>([this] { wake(); });
    if (!m_epoll || !m_wake || !addToPoll(m_wake.get(), WakeTag) ||
        (m_traceHold->timerFd() >= 0 && !addToPoll(m_traceHold->timerFd(), TraceTimerTag))) {
        endThread();
        return false;
    }
    m_quit = false;
    m_threadEnded = false;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        endThread();
        return false;
    }
    return true;
}

void ExecWatcher::endThread() {
    if (m_thread.joinable()) {
        m_quit = true;
        wake();
        m_thread.join();
    }
    if (m_traceHold) {
        m_traceHold->close();
        m_traceHold.reset();
    }
    m_wake.reset();
    m_epoll.reset();
}

// Runs `task` on the thread and returns its result; on the caller's thread when there is no thread to race with.
unsigned ExecWatcher::onThread(const std::function<unsigned()>& task) {
    std::unique_lock lock(m_taskMutex);
    if (!m_thread.joinable() || m_threadEnded) {
        lock.unlock();
        return task();
    }
    m_task = task;
    m_taskResult = 0;
    wake();
    m_taskDone.wait(lock, [this] { return !m_task || m_threadEnded; });
    if (m_task) {
        // The thread ended before it ran it.
        m_task = nullptr;
        lock.unlock();
        return task();
    }
    return m_taskResult;
}

bool ExecWatcher::runTask() {
    std::function<unsigned()> task;
    {
        const std::lock_guard lock(m_taskMutex);
        task = m_task;
    }
    if (!task) {
        return false;
    }
    const unsigned result = task();
    {
        const std::lock_guard lock(m_taskMutex);
        m_taskResult = result;
        m_task = nullptr;
    }
    m_taskDone.notify_all();
    return true;
}

unsigned ExecWatcher::beginWatching(unsigned layers, std::chrono::milliseconds sweepInterval,
                                    std::chrono::milliseconds restartWindow) {
    m_restarts.setWindow(restartWindow);
    m_askedLayers = layers;
    m_layers = 0;
    if (!m_proc.open()) {
        // Every layer reads the processes there: none would see a launch.
        return 0;
    }
    const uint64_t taken = takeWatchList();

    // The sources are opened before the look at the running processes, so that nothing started after
    // start() returns can slip between the two. A layer counts only once every descriptor it needs is set up.
    if ((layers & Connector) && setUpConnector()) {
        m_layers |= Connector;
    }
    if ((layers & OpenWatch) && setUpOpenWatch()) {
        m_layers |= OpenWatch;
    }
    if ((layers & Sweep) && setUpSweep(std::max(sweepInterval, std::chrono::milliseconds(10)))) {
        m_layers |= Sweep;
    }
    if (m_layers == 0) {
        endWatching();
        return 0;
    }

    recordBaseline();
    updateWatchState(false);
    noteListApplied(taken);
    m_startedBefore = true;
    m_watching = true;
    for (const pid_t pid : m_toJudge) {
        examine(pid, std::nullopt);
    }
    m_toJudge.clear();
    return m_layers;
}

bool ExecWatcher::setUpConnector() {
    m_connector = ProcConnector::open();
    if (!m_connector) {
        return false;
    }
    m_connectorTimer.reset(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    if (m_connectorTimer && addToPoll(m_connector->fd(), ConnectorTag, 0, EPOLLONESHOT) &&
        addToPoll(m_connectorTimer.get(), ConnectorTimerTag)) {
        return true;
    }
    // Closing a descriptor takes it out of the poll.
    m_connector.reset();
    m_connectorTimer.reset();
    return false;
}

bool ExecWatcher::setUpOpenWatch() {
    // Tried again at every interval while the user's inotify instances are used up: one call while they are.
    if (!m_files.open()) {
        return false;
    }
    if (m_openLookup.open() && addToPoll(m_files.fd(), OpenWatchTag) &&
        addToPoll(m_openLookup.timerFd(), OpenTimerTag)) {
        armFileWatches();
        return true;
    }
    m_files.close();
    m_openLookup.close();
    return false;
}

bool ExecWatcher::setUpSweep(std::chrono::milliseconds interval) {
    m_sweepTimer.reset(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    itimerspec period{};
    period.it_interval.tv_sec = interval.count() / 1000;
    period.it_interval.tv_nsec = (interval.count() % 1000) * 1000000;
    period.it_value = period.it_interval;
    if (m_sweepTimer && ::timerfd_settime(m_sweepTimer.get(), 0, &period, nullptr) == 0 &&
        addToPoll(m_sweepTimer.get(), SweepTimerTag)) {
        return true;
    }
    m_sweepTimer.reset();
    return false;
}

// Each source leaves the poll before it is closed: a copy of its descriptor (in a handle, or in a child forked
// meanwhile) would keep it there, reporting events of a source that is gone.
void ExecWatcher::endWatching() {
    for (const int fd : {m_connector ? m_connector->fd() : -1, m_connectorTimer.get(), m_files.fd(),
                         m_openLookup.timerFd(), m_sweepTimer.get()}) {
        if (fd >= 0) {
            ::epoll_ctl(m_epoll.get(), EPOLL_CTL_DEL, fd, nullptr);
        }
    }
    m_connector.reset();
    m_files.close();
    m_openLookup.close();
    for (UniqueFd* fd : {&m_sweepTimer, &m_connectorTimer}) {
        fd->reset();
    }
    for (const auto& [pid, launch] : m_launches) {
        ::epoll_ctl(m_epoll.get(), EPOLL_CTL_DEL, launch.pidfd.get(), nullptr);
    }
    m_toJudge.clear();
    m_known.clear();
    m_layers = 0;
    m_watching = false;
    m_atOnce = false;
}

void ExecWatcher::setWatchList(WatchList list) {
    std::unique_lock lock(m_listMutex);
    m_pendingList = std::move(list);
    const uint64_t given = ++m_listsGiven;
    if (m_running && m_watching) {
        // Every launch after this call is judged by the new list, and what it cannot watch is known. The caller
        // is the main thread: a watcher that does not answer must not freeze it.
        wake();
        m_listTaken.wait_for(lock, kListTakenWithin, [this, given] { return m_listsApplied >= given || !m_watching; });
    }
}

std::vector<QString> ExecWatcher::unwatchedPaths() const {
    const std::lock_guard lock(m_stateMutex);
    return m_unwatched;
}

WatchObstacle ExecWatcher::obstacleTo(const QString& path) const {
    const std::lock_guard lock(m_stateMutex);
    for (size_t i = 0; i < m_unwatched.size(); ++i) {
        if (m_unwatched[i] == path) {
            return m_obstacles[i];
        }
    }
    return WatchObstacle::None;
}

void ExecWatcher::wake() {
    if (m_wake) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake.get(), &one, sizeof one);
    }
}

// The number of the list taken, 0 when there was none.
uint64_t ExecWatcher::takeWatchList() {
    const std::lock_guard lock(m_listMutex);
    if (!m_pendingList) {
        return 0;
    }
    m_watch = std::move(*m_pendingList);
    m_pendingList.reset();
    return m_listsGiven;
}

void ExecWatcher::noteListApplied(uint64_t generation) {
    if (generation == 0) {
        return;
    }
    {
        const std::lock_guard lock(m_listMutex);
        m_listsApplied = std::max(m_listsApplied, generation);
    }
    m_listTaken.notify_all();
}

// What can be held as it stands now: whether execs are seen at once, and which entries cannot be held at all.
// `tell`: the change is told (on this thread) to whoever asked.
void ExecWatcher::updateWatchState(bool tell) {
    const bool atOnce = m_connector || ((m_layers & OpenWatch) && m_files.isComplete());
    std::vector<QString> unwatched;
    std::vector<WatchObstacle> obstacles;
    for (size_t i = 0; i < m_watch.entries.size(); ++i) {
        if (const WatchObstacle obstacle = obstacleTo(m_watch.files[i]); obstacle != WatchObstacle::None) {
            unwatched.push_back(m_watch.entries[i].path);
            obstacles.push_back(obstacle);
        }
    }
    bool changed = false;
    {
        const std::lock_guard lock(m_stateMutex);
        changed = atOnce != m_atOnce || unwatched != m_unwatched || obstacles != m_obstacles;
        m_unwatched = std::move(unwatched);
        m_obstacles = std::move(obstacles);
        m_atOnce = atOnce;
    }
    if (changed && tell && m_watchingChanged) {
        m_watchingChanged();
    }
}

// A launch of `file` is seen (by its file identity, which needs the file) and held (which needs to read the
// process: a program that runs with privileges of its own is not readable to its user, and a file the user
// cannot read makes processes that run it unreadable, or cannot be run by an interpreter at all). A program
// set-user-ID to the user, or set-group-ID to the user's own group, gains nothing by it and stays readable.
WatchObstacle ExecWatcher::obstacleTo(const std::string& file) const {
    struct stat info {};
    if (file.empty() || ::stat(file.c_str(), &info) != 0) {
        return WatchObstacle::Gone;
    }
    // A file the user may not read cannot be watched either: that is the reason told.
    if (m_uid != 0 && ::access(file.c_str(), R_OK) != 0) {
        return WatchObstacle::Unreadable;
    }
    if (m_files.isOpen() && m_files.refuses(file)) {
        return WatchObstacle::Unwatchable;
    }
    if (m_uid == 0) {
        return WatchObstacle::None; // reads every process
    }
    if (m_watch.scripts.count(file) != 0) {
        return WatchObstacle::None; // its interpreter runs as the user
    }
    const bool setUser = (info.st_mode & S_ISUID) != 0 && info.st_uid != m_uid;
    const bool setGroup = (info.st_mode & S_ISGID) != 0 && (info.st_mode & S_IXGRP) != 0 && info.st_gid != m_gid;
    const bool setId = setUser || setGroup;
    return setId || ::getxattr(file.c_str(), "security.capability", nullptr, 0) >= 0 ? WatchObstacle::Privileged
                                                                                     : WatchObstacle::None;
}

bool ExecWatcher::addToPoll(int fd, unsigned tag, pid_t pid, unsigned flags) {
    epoll_event event{};
    event.events = EPOLLIN | flags;
    event.data.u64 = pollData(tag, pid);
    return ::epoll_ctl(m_epoll.get(), EPOLL_CTL_ADD, fd, &event) == 0;
}

// The connector is polled once per wake-up; it is listened to again at once, or after a batch's time
// while the open watch covers the watched files.
void ExecWatcher::listenToConnector(bool later) {
    if (later && m_connectorTimer && (m_layers & OpenWatch)) {
        itimerspec when{};
        when.it_value.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(kConnectorBatch).count();
        ::timerfd_settime(m_connectorTimer.get(), 0, &when, nullptr);
        return;
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.u64 = pollData(ConnectorTag, 0);
    ::epoll_ctl(m_epoll.get(), EPOLL_CTL_MOD, m_connector->fd(), &event);
}

// Every process running now is known as it is, so only what changes from here on can be a launch, with
// two exceptions that are judged as soon as the thread runs: a stopped process, which may be a launch that
// an earlier run of this program held and could not settle before it ended; and, at the first start,
// whatever started since this program did, which no one has judged yet. Launches reported before a stop
// are watched again, unless they ended meanwhile.
void ExecWatcher::recordBaseline() {
    for (auto it = m_launches.begin(); it != m_launches.end();) {
        if (pidfd::hasEnded(it->second.pidfd.get())) {
            it = m_launches.erase(it);
        } else {
            ++it;
        }
    }
    m_known.clear();
    m_toJudge.clear();
    m_unreadable.clear();
    if (!m_startedBefore) {
        endContinuedHolds();
    }
    m_sweepLastPid = m_proc.lastPid();
    m_openLookup.startAfter(m_sweepLastPid);
    std::optional<unsigned long long> judgeFrom;
    if (!m_startedBefore) {
        if (const std::optional<ProcReader::Stat> self = m_proc.stat(m_self)) {
            judgeFrom = self->startTime;
        }
    }
    for (const pid_t pid : m_proc.processIds()) {
        if (m_launches.count(pid) != 0) {
            Known launch = m_known.seenNow(m_proc.identity(pid).value_or(FileId{}), true);
            launch.launch = true;
            m_known.record(pid, launch);
            continue;
        }
        bool denied = false;
        const std::optional<FileId> id = m_proc.identity(pid, &denied);
        const std::optional<ProcReader::Stat> stat = pid == m_self ? std::nullopt : m_proc.stat(pid);
        if (!id) {
            if (!denied) {
                m_known.record(pid, m_known.seenNow());
            } else if (stat && (isHeld(pid, stat->state) || (judgeFrom && stat->startTime >= *judgeFrom))) {
                m_toJudge.push_back(pid);
            } else {
                // Known as it runs now: only a program it executes later can be a launch.
                examineUnreadable(pid, false);
                m_known.noteUnreadable(pid);
            }
            continue;
        }
        if (stat && (isHeld(pid, stat->state) || (judgeFrom && stat->startTime >= *judgeFrom))) {
            m_toJudge.push_back(pid);
        } else {
            m_known.record(pid, m_known.seenNow(*id, true));
        }
    }
    if (m_watch.hasScripts()) {
        recordScripts();
    }
    for (const auto& [pid, launch] : m_launches) {
        addToPoll(launch.pidfd.get(), PidFdTag, pid);
    }
}

// A launch that an earlier run held by a stop or a freeze, and that runs now, was continued or thawed while no run
// held it: it is ended, with what was held with it. One still held is judged again like any held process.
void ExecWatcher::endContinuedHolds() {
    const std::vector<HeldLaunchRecord::Process> unsettled = HeldLaunchRecord::instance().takeUnsettled();
    const auto isSame = [this](const HeldLaunchRecord::Process& held, std::optional<ProcReader::Stat>& stat) {
        stat = m_proc.stat(held.pid);
        const std::optional<ProcReader::Status> status = stat ? m_proc.status(held.pid) : std::nullopt;
        return stat && status && stat->startTime == held.startTime && status->realUid == m_uid;
    };
    std::vector<pid_t> running;
    for (const HeldLaunchRecord::Process& held : unsettled) {
        std::optional<ProcReader::Stat> stat;
        if (isSame(held, stat) && stat->state != 'Z' && stat->state != 't' && !isHeld(held.pid, stat->state)) {
            running.push_back(held.launch);
        }
    }
    for (const HeldLaunchRecord::Process& held : unsettled) {
        std::optional<ProcReader::Stat> stat;
        if (std::find(running.begin(), running.end(), held.launch) == running.end() || !isSame(held, stat)) {
            continue;
        }
        if (const UniqueFd fd(pidfd::open(held.pid)); fd) {
            pidfd::sendSignal(fd.get(), SIGKILL);
        }
    }
}

// A thread woken by an IN_OPEN is queued on the CPU of the exec it must catch. With the default time slice
// the scheduler lets the exec run on until its own slice ends, long enough to reach its main(); a thread
// that asks for shorter slices is let in at once. Its share of the CPU stays the same. Kernels without
// slices of a chosen length (before 6.12) ignore the request.
void ExecWatcher::askForShortSlices() {
    SchedAttributes attributes;
    if (::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0 ||
        attributes.sched_policy != SCHED_OTHER) {
        return;
    }
    attributes.sched_runtime = std::chrono::nanoseconds(kShortSlice).count();
    attributes.sched_flags = 0;
    ::syscall(SYS_sched_setattr, 0, &attributes, 0);
}

void ExecWatcher::run() {
    ::prctl(PR_SET_NAME, "ExecWatcher");
    // The retry steps after an IN_OPEN are tens of microseconds apart.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    askForShortSlices();
    m_openLookup.noteCpus();
    std::array<epoll_event, 64> events;
    while (!m_quit) {
        int count = ::epoll_wait(m_epoll.get(), events.data(), static_cast<int>(events.size()), -1);
        if (count < 0 && errno != EINTR) {
            break; // the poll itself failed: asking again would only spin
        }
        for (int i = 0; i < count && !m_quit; ++i) {
            const auto tag = static_cast<unsigned>(events[i].data.u64 >> 32);
            const auto pid = static_cast<pid_t>(events[i].data.u64 & 0xffffffffu);
            switch (tag) {
            case WakeTag: {
                drain(m_wake.get());
                if (runTask()) {
                    // The rest of this batch may name sources that the task closed, or stale ones: what is still
                    // pending is reported again.
                    m_traceHold->serve();
                    count = 0;
                    break;
                }
                const bool scriptsWatched = m_watch.hasScripts();
                const uint64_t taken = takeWatchList();
                if (m_watching) {
                    if (!scriptsWatched && m_watch.hasScripts()) {
                        recordScripts();
                    }
                    armFileWatches();
                    updateWatchState(true);
                }
                noteListApplied(taken);
                m_traceHold->serve();
                break;
            }
            case ConnectorTag:
                readConnector();
                listenToConnector(true);
                break;
            case ConnectorTimerTag:
                drain(m_connectorTimer.get());
                listenToConnector(false);
                break;
            case OpenWatchTag:
                readOpenWatch();
                break;
            case OpenTimerTag:
                m_openLookup.expired();
                break;
            case SweepTimerTag:
                drain(m_sweepTimer.get());
                sweepTick();
                break;
            case PidFdTag:
                reportExit(pid);
                // A traced launch's end reaches whoever waits for it once its tracer has taken it in.
                m_traceHold->serve();
                break;
            case TraceTimerTag:
                m_traceHold->serve();
                break;
            default:
                break;
            }
        }
    }
    if (m_watching) {
        endWatching();
    }
    // What it holds in a ptrace stop ends with it.
    m_traceHold->close();
    {
        const std::lock_guard lock(m_listMutex);
        m_watching = false;
    }
    m_listTaken.notify_all();
    {
        const std::lock_guard lock(m_taskMutex);
        m_threadEnded = true;
    }
    m_taskDone.notify_all();
}

void ExecWatcher::readConnector() {
    m_connectorEvents.clear();
    const bool complete = m_connector->read([this](const ProcConnector::Event& event) {
        std::optional<FileId> id;
        if (event.kind == ProcConnector::Event::Kind::Exec) {
            id = m_proc.identity(event.tgid);
        }
        m_connectorEvents.emplace_back(event, id);
    });
    // Watched programs are held first; the other execs of the batch follow in their order.
    for (const auto& [event, id] : m_connectorEvents) {
        if (event.kind == ProcConnector::Event::Kind::Exec && id && mayBeWatched(event.tgid, *id)) {
            examine(event.tgid, id);
        }
    }
    for (const auto& [event, id] : m_connectorEvents) {
        if (event.kind == ProcConnector::Event::Kind::Exec) {
            examine(event.tgid, id);
            continue;
        }
        if (event.pid != event.tgid) {
            continue; // a thread ended, not its process
        }
        // The pid may be handed out again.
        m_known.forgetEnded(event.tgid);
    }
    if (!complete) {
        sweep(true);
    }
}

void ExecWatcher::readOpenWatch() {
    const ExecutableWatches::Activity activity = m_files.read();
    if (activity.opened) {
        m_openLookup.begin();
    }
    if (activity.overflowed) {
        sweep(true);
    }
    if (activity.changed) {
        // A package update replaces the file: the new one must be watched.
        armFileWatches();
        updateWatchState(true);
    }
}

// The look at the processes at each interval. Without a watch that sees every exec at once, it also finds the
// execs of the processes known before, and sets the open watch up again as soon as the system lets it.
void ExecWatcher::sweepTick() {
    const bool everyProcess = ++m_sweepTicks % kFullSweepEvery == 0;
    const bool atOnce = m_atOnce;
    if (!atOnce) {
        mendFastWatch();
    }
    sweep(everyProcess);
    if (!atOnce && !everyProcess) {
        lookForExecs();
    }
}

void ExecWatcher::mendFastWatch() {
    if ((m_askedLayers & OpenWatch) && !(m_layers & OpenWatch)) {
        if (!setUpOpenWatch()) {
            return;
        }
        m_layers |= OpenWatch;
        m_openLookup.startAfter(m_sweepLastPid);
    } else if ((m_layers & OpenWatch) && !m_files.isComplete()) {
        armFileWatches();
    } else {
        return;
    }
    updateWatchState(true);
}

// Every known process is asked what it runs now (a look at its executable's identity, and a shell's or
// interpreter's at its script while scripts are watched), so that an exec of a watched program by a process
// seen long before is held at the next interval, not at the next look at every process. That includes another
// user's process, which may become this user's (su, setpriv, a display manager starting a session) before it
// executes the program.
void ExecWatcher::lookForExecs() {
    std::vector<Found> changed;
    std::vector<pid_t> unreadable;
    for (const auto& [pid, known] : m_known.all()) {
        // Gone, a zombie or a kernel thread; or looked at again elsewhere.
        if ((!known.readable && !known.denied) || known.pendingLooks > 0 || m_known.isLookedAgain(pid)) {
            continue;
        }
        bool denied = false;
        const std::optional<FileId> id = m_proc.identity(pid, &denied);
        if (!id) {
            if (denied && known.readable) {
                unreadable.push_back(pid);
            }
            continue;
        }
        if (!known.readable || *id != known.id || (known.interpreter && m_watch.hasScripts())) {
            changed.emplace_back(pid, id);
        }
    }
    for (const pid_t pid : unreadable) {
        this->unreadable(pid);
    }
    examineWatchedFirst(changed);
}

// The process that opened a watched file is one of the newest: the pids handed out since the lookup began
// are examined, newest first, each time again until its exec has replaced its executable.
void ExecWatcher::lookAtNewProcesses() {
    const pid_t last = m_proc.lastPid();
    if (last <= 0) {
        sweep(true);
        return;
    }
    m_known.forgetStale(m_openLookup.takeHandedOut(last, m_proc.maxPid()), last);
    // Only a process running a watched file, the loader that is mapping one, or a shell or interpreter that
    // runs a watched script can have opened it; the others are left to the sweep, so that this look stays
    // short. An older process may have executed it as well: those whose program may still change are looked
    // at again, the others by the last step.
    const std::vector<pid_t>& recent = m_openLookup.recent();
    for (auto it = recent.rbegin(); it != recent.rend(); ++it) {
        bool denied = false;
        const std::optional<FileId> id = m_proc.identity(*it, &denied);
        if (id && (mayBeWatched(*it, *id) || mayRunAnotherScript(*it, *id))) {
            const bool unknown = !m_known.contains(*it);
            examine(*it, id);
            if (unknown) {
                m_known.lookAgainWhileYoung(*it);
            }
        } else if (denied) {
            unreadable(*it);
        }
    }
    lookAgainAtPending();
    m_known.lookAgain(false);
}

bool ExecWatcher::mayBeWatched(pid_t pid, const FileId& id) const {
    return m_watch.byIdentity.count(id) != 0 || m_judge.isDynamicLoader(pid, id);
}

// Whether a process may run a watched script it has not been judged by: one not known as it runs now, or a shell
// or interpreter, which runs another script without changing its program.
bool ExecWatcher::mayRunAnotherScript(pid_t pid, const FileId& id) const {
    if (!m_watch.hasScripts()) {
        return false;
    }
    const Known* known = m_known.find(pid);
    return !known || !known->readable || known->id != id || known->interpreter;
}

// Looks at the processes not known yet; with `everyProcess`, also at those whose executable changed.
void ExecWatcher::sweep(bool everyProcess) {
    const pid_t last = m_proc.lastPid();
    if (!everyProcess && m_connector) {
        // The connector tells every exec; only what it may have lost is left to the look at every process.
        return;
    }
    if (!everyProcess && last > 0 && lookAtPidsSince(last)) {
        return;
    }
    if (last > 0) {
        m_known.forgetStale(m_sweepLastPid, last);
        m_sweepLastPid = last;
    }
    std::vector<pid_t> pids = m_proc.processIds();
    std::sort(pids.begin(), pids.end());
    m_known.forgetGone(pids);
    std::erase_if(m_unreadable,
                  [&pids](const auto& seen) { return !std::binary_search(pids.begin(), pids.end(), seen.first); });

    std::vector<Found> changed;
    std::vector<pid_t> newcomers;
    for (auto it = pids.rbegin(); it != pids.rend(); ++it) {
        const Known* known = m_known.find(*it);
        const bool pending = known && known->pendingLooks > 0;
        if (known && !pending && (!everyProcess || !known->readable)) {
            continue;
        }
        std::optional<FileId> id = m_proc.identity(*it);
        if (!known || pending || known->id != id.value_or(FileId{}) || (id && mayRunAnotherScript(*it, *id))) {
            changed.emplace_back(*it, id);
        }
        if (!known) {
            newcomers.push_back(*it);
        }
    }
    examineWatchedFirst(changed);
    m_known.lookAgain(true);
    for (const pid_t pid : newcomers) {
        m_known.lookAgainWhileYoung(pid);
    }
    if (everyProcess) {
        armFileWatches();
        updateWatchState(true);
    }
}

// The cheap look of the periodic sweep: only the pids handed out since the last look, each read directly;
// nothing at all when none was. False when too many were handed out for that, so that /proc must be listed.
bool ExecWatcher::lookAtPidsSince(pid_t last) {
    const pid_t maxPid = m_proc.maxPid();
    const pid_t from = m_sweepLastPid;
    const pid_t count = last >= from ? last - from : maxPid - from + last;
    if (count > kMaxNewPids) {
        return false;
    }
    m_known.forgetStale(from, last);
    m_sweepLastPid = last;
    std::vector<Found> fresh;
    for (pid_t pid = last; pid != from; pid = pid > 1 ? pid - 1 : maxPid - 1) {
        if (!m_known.contains(pid)) {
            bool denied = false;
            if (const std::optional<FileId> id = m_proc.identity(pid, &denied)) {
                fresh.emplace_back(pid, id);
            } else if (denied) {
                unreadable(pid);
            }
        }
    }
    examineWatchedFirst(fresh);
    lookAgainAtPending();
    m_known.lookAgain(true);
    for (const auto& [pid, id] : fresh) {
        m_known.lookAgainWhileYoung(pid);
    }
    return true;
}

// Watched programs are held first; the others follow in their order.
void ExecWatcher::examineWatchedFirst(const std::vector<Found>& found) {
    for (const auto& [pid, id] : found) {
        if (id && m_watch.byIdentity.count(*id) != 0) {
            examine(pid, id);
        }
    }
    for (const auto& [pid, id] : found) {
        examine(pid, id);
    }
}

void ExecWatcher::lookAgainAtPending() {
    for (const pid_t pid : std::vector<pid_t>(m_known.pending().begin(), m_known.pending().end())) {
        examine(pid, std::nullopt);
    }
}

// Settles a process that may have started a program: a watched program is held and reported; anything else
// is only remembered.
void ExecWatcher::examine(pid_t pid, std::optional<FileId> id) {
    const Known* known = m_known.find(pid);
    const bool pending = known && known->pendingLooks > 0;
    bool denied = false;
    if (!id) {
        id = m_proc.identity(pid, &denied);
    }
    if (!id) {
        if (denied) {
            unreadable(pid);
        } else if (!known) {
            m_known.add(pid, m_known.seenNow()); // gone, a zombie or a kernel thread
        }
        return;
    }
    const bool sameProgram = known && known->readable && known->id == *id && !pending;
    // A shell or interpreter runs another script without changing its program.
    const bool sameInterpreter = sameProgram && known->interpreter && m_watch.hasScripts();
    if (sameProgram && !sameInterpreter) {
        return; // nothing changed, or the process executed its own program again
    }
    const bool wasLaunch = known && known->launch;
    // A shell or interpreter known to run its program is past its exec: its command line is what it chose.
    const int looksLeft = sameInterpreter ? 0 : pending ? known->pendingLooks - 1 : kPendingLooks;
    const Judged judged = m_judge.judge(pid, *id, looksLeft);
    if (sameInterpreter && judged.pendingLooks == 0 && judged.script == known->script) {
        return;
    }

    // A launch goes on through an exec that keeps to its application, and through one whose program does not
    // show yet. A script's launch goes on through the shells and interpreters that hand it on: env to the
    // interpreter of the script it was held for, or a version manager's shim to the interpreter it picks.
    bool goesOn = false;
    if (wasLaunch) {
        const auto running = m_launches.find(pid);
        const bool sameEntry = judged.entry && running != m_launches.end() &&
                               running->second.path == judged.entry->path &&
                               running->second.entryName == judged.entry->name;
        const bool handedOn =
            !judged.entry && judged.interpreter && running != m_launches.end() && running->second.script;
        goesOn = judged.pendingLooks > 0 || sameEntry || handedOn;
        if (!goesOn) {
            reportExit(pid); // the launch runs another program now
        }
    }
    bool launch = false;
    pid_t parent = 0;
    if (judged.entry && !goesOn) {
        // Not a launch: gone, a thread of a process, another user's process, a helper child of an application,
        // which runs its parent's program or script, or a process of Sentrel's own launches.
        const std::optional<ProcReader::Status> status = m_proc.status(pid);
        launch = status && status->tgid == pid && status->realUid == m_uid && !parentRuns(status->parent, judged) &&
                 !inOwnSession(pid);
        parent = status ? status->parent : 0;
    }
    Known now = m_known.seenNow(*id, true);
    now.launch = goesOn;
    now.pendingLooks = judged.pendingLooks;
    now.interpreter = judged.interpreter;
    now.script = judged.script;
    m_known.record(pid, now);
    if (launch && restartsLetRunLaunch(parent, *judged.entry)) {
        goOnFromLetRunLaunch(pid, *judged.entry, judged.program, judged.interpreter);
    } else if (launch) {
        reportLaunch(pid, *judged.entry, judged.program, judged.interpreter);
    }
}

void ExecWatcher::unreadable(pid_t pid) {
    if (!examineUnreadable(pid)) {
        m_known.noteUnreadable(pid);
    }
}

// A process of this user's that may not be read (a set-group-ID program made it so, or it made itself non-dumpable)
// cannot be traced, and shows neither its executable nor what it maps: it is judged by what can be read of it, the
// name the kernel gives it and its command, each time that name changes (an exec), and held by a stop, or a freeze,
// when it runs a watched program. With `judge` off, what it runs now is only noted. True when it is a launch.
bool ExecWatcher::examineUnreadable(pid_t pid, bool judge) {
    if (m_launches.count(pid) != 0) {
        return true;
    }
    const std::optional<ProcReader::Stat> stat = m_proc.stat(pid);
    const std::optional<ProcReader::Status> status = stat ? m_proc.status(pid) : std::nullopt;
    if (!status || status->tgid != pid || status->realUid != m_uid || pid == m_self) {
        return false;
    }
    std::string name = m_proc.command(pid);
    // An exec names the process before it sets up its command line: until then there is nothing to judge it by.
    const std::vector<std::string> arguments = m_proc.arguments(pid);
    if (arguments.empty()) {
        return false;
    }
    auto& seen = m_unreadable[pid];
    if (seen.first == stat->startTime && seen.second == name) {
        return false;
    }
    seen = {stat->startTime, std::move(name)};
    if (!judge) {
        return false;
    }
    const WatchEntry* entry = unreadableEntry(seen.second, arguments.front());
    if (entry == nullptr || inOwnSession(pid)) {
        return false;
    }
    // A helper child of the application runs its parent's program, and is no launch of its own.
    const auto parent = m_unreadable.find(status->parent);
    const std::optional<FileId> parentId = m_proc.identity(status->parent);
    if ((parentId && m_watch.entryFor(*parentId, {}) == entry) ||
        (parent != m_unreadable.end() && parent->second.second == seen.second)) {
        return false;
    }
    m_known.record(pid, m_known.seenNow());
    reportLaunch(pid, *entry, QFile::encodeName(entry->path).toStdString(), false);
    return m_launches.count(pid) != 0;
}

// The watched entry an unreadable process runs: the program its command names by its full path, else one whose
// file name the kernel's name for it is, as its command agrees. Scripts are left out: the kernel's name is their
// interpreter's.
const WatchEntry* ExecWatcher::unreadableEntry(const std::string& name, const std::string& command) const {
    if (name.empty()) {
        return nullptr;
    }
    if (!command.empty() && command.front() == '/') {
        if (const std::optional<FileId> id = fileIdentity(command)) {
            if (const auto it = m_watch.byIdentity.find(*id); it != m_watch.byIdentity.end()) {
                return &m_watch.entries[it->second];
            }
        }
    }
    // The kernel keeps the first 15 bytes of a name.
    constexpr size_t kNameLength = 15;
    const std::string_view commandName = baseName(command);
    const auto matches = [&](std::string_view file) {
        return !file.empty() && file.substr(0, kNameLength) == name && commandName.substr(0, kNameLength) == name &&
               (file.size() <= kNameLength || commandName == file);
    };
    for (size_t i = 0; i < m_watch.entries.size(); ++i) {
        const std::string& file = m_watch.files[i];
        if (!file.empty() && m_watch.scripts.count(file) == 0 && matches(baseName(file))) {
            return &m_watch.entries[i];
        }
    }
    for (const auto& [watchedName, index] : m_watch.byName) {
        if (matches(watchedName)) {
            return &m_watch.entries[index];
        }
    }
    return nullptr;
}

// Notes the script each known shell and interpreter runs now, so that only a script it runs later can be a launch:
// done when scripts come to be watched, after which every look at such a process notes it.
void ExecWatcher::recordScripts() {
    for (auto& [pid, known] : m_known.all()) {
        if (!known.readable || known.launch || known.pendingLooks > 0) {
            continue;
        }
        const std::string executable = m_proc.executable(pid);
        known.interpreter = interpreters::runsOtherPrograms(executable);
        bool settled = true;
        const std::optional<Script> script =
            known.interpreter ? m_judge.runningScript(pid, executable, settled) : std::nullopt;
        known.script = script ? script->id : FileId{};
    }
}

// Whether the parent runs the program or script that `judged` found: then the process is a helper child of the
// application, or a child that runs its script again (as multiprocessing does), and no launch.
bool ExecWatcher::parentRuns(pid_t parent, const Judged& judged) const {
    if (!judged.interpreter) {
        return m_proc.identity(parent) == judged.programId;
    }
    const std::string executable = m_proc.executable(parent);
    if (!interpreters::runsOtherPrograms(executable)) {
        return false;
    }
    bool settled = true;
    const std::optional<Script> script = m_judge.runningScript(parent, executable, settled);
    return script && script->id == judged.programId;
}

bool ExecWatcher::inOwnSession(pid_t pid) const {
    const std::optional<ProcReader::Stat> stat = m_proc.stat(pid);
    return stat && OwnLaunches::contains(stat->session);
}

// Whether a launch that `parent` started is its launcher starting the application again at once after a start
// of it that was let run ended (see LauncherRestarts).
bool ExecWatcher::restartsLetRunLaunch(pid_t parent, const WatchEntry& entry) {
    if (parent <= 1) {
        return false;
    }
    // This runs before the hold: it allocates nothing and asks the kernel only about this launcher's launches. A
    // launch may end in the same wake-up that its launcher starts the next one: its end is taken first.
    const auto endedJustNow = std::find_if(m_launches.begin(), m_launches.end(), [&](const auto& running) {
        const Launch& launch = running.second;
        return launch.launcher.pid == parent && launch.letRun && *launch.letRun && launch.path == entry.path &&
               launch.entryName == entry.name && pidfd::hasEnded(launch.pidfd.get());
    });
    if (endedJustNow != m_launches.end()) {
        reportExit(endedJustNow->first);
    }
    return m_restarts.takeRestart(parent, entry.path, entry.name, std::chrono::steady_clock::now());
}

// A script is named by its file, as an executable is by /proc.
QString ExecWatcher::launchName(pid_t pid, const std::string& program, bool script) const {
    const std::string resolved = script ? m_proc.canonicalPathFor(pid, program) : std::string();
    return decoded(baseName(resolved.empty() ? program : resolved));
}

void ExecWatcher::reportLaunch(pid_t pid, const WatchEntry& entry, const std::string& program, bool script) {
    if (pid <= 1 || pid == m_self) {
        return;
    }
    UniqueFd fd(pidfd::open(pid));
    if (!fd) {
        // Nothing could hold it or settle its lock (no descriptor left): it may not run unchecked. It was found
        // running the watched program just now, so its pid still names it.
        if (errno != ESRCH) {
            ::kill(pid, SIGKILL);
        }
        m_known.forget(pid);
        return;
    }
    const Hold held = hold(pid, fd.get());
    m_openLookup.noteLaunch();
    if (held == Hold::Refused) {
        m_known.forget(pid);
        return;
    }
    const bool traced = held == Hold::Traced;
    std::vector<UniqueFd> family = held == Hold::Ended ? std::vector<UniqueFd>{} : holdFamily(pid, traced);

    ProcessHandlePtr process;
    if (UniqueFd own(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0)); own) {
        const auto holding =
            std::make_shared<PidFdProcess>(pid, std::move(own), std::move(family), traced ? m_traceHold : nullptr);
        if (held != Hold::Ended && !holding->keepHeld()) {
            holding->send(ProcessControl::Signal::Kill);
            m_known.forget(pid);
            return;
        }
        if (held == Hold::Stopped) {
            HeldLaunchRecord::instance().add(pid, holding->members());
        }
        process = holding;
    } else if (held != Hold::Ended) {
        // Without a handle its lock could not be settled.
        refuse(pid, fd.get());
        m_known.forget(pid);
        return;
    }

    const QString name = launchName(pid, program, script);
    Launch& launch = watchLaunch(pid, std::move(fd), entry, name, script);
    if (process) {
        launch.letRun = std::static_pointer_cast<PidFdProcess>(process)->letRun();
    }
    m_sink(Event{Event::Kind::Launch, {pid, name, entry.path, entry.name, held != Hold::Ended, std::move(process)}});
}

// Holds the launch at once: in a ptrace stop where that is allowed, which no continue undoes and which leaves
// its process group and the shell that started it as they were; else with a stop. One that another process
// traces cannot be held at all (its tracer swallows stops and ends the ptrace stop) and is refused.
ExecWatcher::Hold ExecWatcher::hold(pid_t pid, int pidfd) {
    switch (m_traceHold->hold(pid, pid)) {
    case TraceHold::Outcome::Held:
        return Hold::Traced;
    case TraceHold::Outcome::Traced:
        refuse(pid, pidfd);
        return Hold::Refused;
    case TraceHold::Outcome::Ended:
        return Hold::Ended;
    case TraceHold::Outcome::NotPermitted:
        break;
    }
    if (!pidfd::sendSignal(pidfd, SIGSTOP)) {
        return Hold::Ended;
    }
    if (TraceHold::tracerOf(pid) != 0) {
        refuse(pid, pidfd);
        return Hold::Refused;
    }
    return Hold::Stopped;
}

void ExecWatcher::refuse(pid_t pid, int pidfd) {
    pidfd::sendSignal(pidfd, SIGKILL);
    m_traceHold->kill(pid);
}

// The restart runs as the start it goes on from did: unheld and unreported, and watched for its own end and
// restart.
void ExecWatcher::goOnFromLetRunLaunch(pid_t pid, const WatchEntry& entry, const std::string& program, bool script) {
    UniqueFd fd(pidfd::open(pid));
    if (!fd) {
        m_known.forget(pid);
        return;
    }
    watchLaunch(pid, std::move(fd), entry, launchName(pid, program, script), script).letRun =
        std::make_shared<const std::atomic<bool>>(true);
}

// From here on the launch is watched for its end, and for a restart by its launcher once it has ended.
ExecWatcher::Launch& ExecWatcher::watchLaunch(pid_t pid, UniqueFd fd, const WatchEntry& entry, const QString& name,
                                              bool script) {
    m_known.markLaunch(pid);
    const int watched = fd.get();
    Launch& launch = m_launches[pid] =
        Launch{std::move(fd), name, entry.path, entry.name, script, nullptr, m_restarts.launcherOf(pid)};
    addToPoll(watched, PidFdTag, pid);
    return launch;
}

// Holds the processes a held launch started before its hold took effect, and theirs, as it is held. Each member is
// listed only once it has stopped: a fork it was making when it was held returns first, and its child shows. A
// traced launch's later children are traced from their start. One that cannot be held is killed: it would run on
// unchecked.
std::vector<UniqueFd> ExecWatcher::holdFamily(pid_t pid, bool traced) {
    std::vector<UniqueFd> fds;
    std::vector<pid_t> members{pid};
    const auto holdChildrenOf = [&](pid_t member) {
        for (const pid_t child : m_proc.children(member)) {
            if (members.size() >= kMaxFamily || std::find(members.begin(), members.end(), child) != members.end()) {
                continue;
            }
            UniqueFd fd(pidfd::open(child));
            if (!fd) {
                if (errno != ESRCH) {
                    ::kill(child, SIGKILL);
                }
                continue;
            }
            const TraceHold::Outcome outcome =
                traced ? m_traceHold->hold(child, pid) : TraceHold::Outcome::NotPermitted;
            if (outcome == TraceHold::Outcome::Traced) {
                pidfd::sendSignal(fd.get(), SIGKILL);
                continue;
            }
            if (outcome == TraceHold::Outcome::NotPermitted) {
                pidfd::sendSignal(fd.get(), SIGSTOP);
            }
            fds.push_back(std::move(fd));
            members.push_back(child);
        }
    };
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> slow;
    size_t next = 0;
    const auto holdUnlisted = [&](std::chrono::steady_clock::time_point deadline) {
        for (; next < members.size(); ++next) {
            if (!awaitStop(members[next], traced, deadline) && !traced) {
                slow.push_back(members[next]);
            }
            holdChildrenOf(members[next]);
        }
    };
    holdUnlisted(start + kFamilyStopsWithin);
    for (const pid_t member : std::exchange(slow, {})) {
        if (awaitStop(member, traced, start + kFamilyStopsLate)) {
            holdChildrenOf(member);
            holdUnlisted(start + kFamilyStopsLate);
        }
    }
    return fds;
}

// Waits, until `deadline` at most, for a member of a held launch to have stopped; false when it still runs.
bool ExecWatcher::awaitStop(pid_t pid, bool traced, std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (traced) {
        return m_traceHold->awaitStop(pid, std::max(left, std::chrono::microseconds(0)));
    }
    for (;;) {
        const std::optional<ProcReader::Stat> stat = m_proc.stat(pid);
        if (!stat || stat->state == 'T' || stat->state == 't' || stat->state == 'Z') {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20us);
    }
}

void ExecWatcher::reportExit(pid_t pid) {
    const auto it = m_launches.find(pid);
    if (it == m_launches.end()) {
        return;
    }
    Launch launch = std::move(it->second);
    m_launches.erase(it);
    HeldLaunchRecord::instance().settle(pid);
    m_known.forget(pid);
    ::epoll_ctl(m_epoll.get(), EPOLL_CTL_DEL, launch.pidfd.get(), nullptr);
    launch.pidfd.reset();
    if (launch.letRun && *launch.letRun) {
        m_restarts.noteEnd(launch.launcher, launch.path, launch.entryName, std::chrono::steady_clock::now());
    }
    m_sink(Event{Event::Kind::Exit, {pid, launch.name, launch.path, launch.entryName, false, nullptr}});
}

void ExecWatcher::armFileWatches() {
    if (!m_files.isOpen() || m_files.arm(m_watch.executables)) {
        m_watch.refreshIdentities();
    }
}

} // namespace platform
