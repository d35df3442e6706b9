#include "ExecWatcher.h"

#include "platform/linux/ProcConnector.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// What woke the loop; kept in the upper half of the epoll data, a pid in the lower half.
enum Tag : unsigned { WakeTag = 1, ConnectorTag, OpenWatchTag, SweepTimerTag, OpenTimerTag, PidFdTag };

// After an IN_OPEN the exec may still be loading its file. The exec usually replaces the program within a
// fraction of a millisecond of opening it, so the pids handed out since are looked at again without sleeping
// for a short while: a sleeping thread takes that long again to wake up (far longer on a virtual machine).
// After that they are looked at again at these times after the event; when none of them ran the file, the
// last step looks at every process, for an exec by a process older than the lookup.
constexpr auto kOpenSpin = 2000us;
// A program that keeps opening a watched file without executing it (reading itself, an indexer) must not
// keep the watcher spinning: after a spin that found nothing, the next one waits this long.
constexpr auto kFruitlessSpinPause = 1s;
constexpr std::array kOpenSteps = {50us, 100us, 200us, 400us, 800us, 1600us, 3200us, 6400us, 12800us, 25600us, 51200us};
// Pids handed out since the last look that one look takes in at most (newest first); older ones are left
// to the last step and to the sweep.
constexpr int kMaxNewPids = 256;
constexpr size_t kMaxRecent = 512;
constexpr pid_t kPidMaxLimit = 4 * 1024 * 1024;
// Without the connector, whose exit events tell the end of an unwatched launch, such a launch keeps a pidfd,
// but only up to this many, so that a busy session cannot use up the program's file descriptors; beyond it
// the sweep sees their ends. A watched launch always has one: its hold goes through it.
constexpr size_t kMaxUnwatchedPidFds = 256;
constexpr uint32_t kFileWatchMask = IN_OPEN | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

uint64_t pollData(unsigned tag, pid_t pid) {
    return (static_cast<uint64_t>(tag) << 32) | static_cast<uint32_t>(pid);
}

void drain(int fd) {
    uint64_t count = 0;
    while (::read(fd, &count, sizeof count) > 0) {
    }
}

// A pid p lies in (from, to] of the cyclic pid space.
bool handedOutBetween(pid_t p, pid_t from, pid_t to) {
    if (from == to) {
        return false;
    }
    return from < to ? (p > from && p <= to) : (p > from || p <= to);
}

QString nameOf(const std::string& executable) {
    const size_t slash = executable.rfind('/');
    return QFile::decodeName(QByteArray::fromStdString(executable.substr(slash == std::string::npos ? 0 : slash + 1)));
}

// Through the system calls: the C library's wrappers are missing from older releases.
int openPidFd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool signalPidFd(int pidfd, int signal) {
    return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
}

bool hasEnded(int pidfd) {
    pollfd ready{pidfd, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0;
}

} // namespace

ExecWatcher::ExecWatcher(Sink sink) : m_sink(std::move(sink)), m_uid(::getuid()), m_self(::getpid()) {}

ExecWatcher::~ExecWatcher() {
    stop();
    for (auto& [pid, launch] : m_launches) {
        if (launch.pidfd >= 0) {
            ::close(launch.pidfd);
        }
    }
}

bool ExecWatcher::connectorPermitted() {
    return ProcConnector::open() != nullptr;
}

unsigned ExecWatcher::start(unsigned layers, std::chrono::milliseconds sweepInterval) {
    if (isRunning()) {
        return m_layers;
    }
    m_quit = false;
    m_layers = 0;
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    addToPoll(m_wake, WakeTag);
    takeWatchList();

    // The sources are opened before the look at the running processes, so that nothing started after
    // start() returns can slip between the two.
    if ((layers & Connector) && (m_connector = ProcConnector::open())) {
        addToPoll(m_connector->fd(), ConnectorTag);
        m_layers |= Connector;
    }
    if (layers & OpenWatch) {
        m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        m_openTimer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        if (m_inotify >= 0 && m_openTimer >= 0) {
            addToPoll(m_inotify, OpenWatchTag);
            addToPoll(m_openTimer, OpenTimerTag);
            armFileWatches();
            m_layers |= OpenWatch;
        }
    }
    if (layers & Sweep) {
        m_sweepTimer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        const auto interval = std::max(sweepInterval, 10ms);
        itimerspec period{};
        period.it_interval.tv_sec = interval.count() / 1000;
        period.it_interval.tv_nsec = (interval.count() % 1000) * 1000000;
        period.it_value = period.it_interval;
        if (m_sweepTimer >= 0 && ::timerfd_settime(m_sweepTimer, 0, &period, nullptr) == 0) {
            addToPoll(m_sweepTimer, SweepTimerTag);
            m_layers |= Sweep;
        }
    }

    recordBaseline();
    m_thread = std::thread([this] { run(); });
    return m_layers;
}

void ExecWatcher::stop() {
    if (!isRunning()) {
        return;
    }
    m_quit = true;
    wake();
    m_thread.join();
    closeSources();
}

void ExecWatcher::closeSources() {
    m_connector.reset();
    for (int* fd : {&m_inotify, &m_openTimer, &m_sweepTimer, &m_wake, &m_epoll}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
    m_fileWatches.clear();
    m_openStep = -1;
    m_recent.clear();
    m_layers = 0;
}

void ExecWatcher::setWatchList(WatchList list) {
    std::unique_lock lock(m_listMutex);
    m_pendingList = std::move(list);
    if (isRunning()) {
        // Every launch after this call is judged by the new list.
        wake();
        m_listTaken.wait(lock, [this] { return !m_pendingList; });
    }
}

void ExecWatcher::resume(qint64 pid) {
    const auto it = m_launches.find(static_cast<pid_t>(pid));
    if (isRunning() || it == m_launches.end()) {
        return;
    }
    if (it->second.pidfd >= 0) {
        signalPidFd(it->second.pidfd, SIGCONT);
    } else if (it->first > 1 && it->first != m_self) {
        ::kill(it->first, SIGCONT);
    }
}

void ExecWatcher::wake() {
    if (m_wake >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
}

void ExecWatcher::takeWatchList() {
    const std::lock_guard lock(m_listMutex);
    if (m_pendingList) {
        m_watch = std::move(*m_pendingList);
        m_pendingList.reset();
        m_listTaken.notify_all();
    }
}

void ExecWatcher::addToPoll(int fd, unsigned tag, pid_t pid) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = pollData(tag, pid);
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
}

// Every process running now is known as it is, so only what changes from here on can be a launch. Launches
// reported before a stop are watched again, unless they ended meanwhile.
void ExecWatcher::recordBaseline() {
    for (auto it = m_launches.begin(); it != m_launches.end();) {
        const int pidfd = it->second.pidfd;
        if (pidfd >= 0 ? hasEnded(pidfd) : m_proc.executable(it->first).empty()) {
            if (pidfd >= 0) {
                ::close(pidfd);
            }
            it = m_launches.erase(it);
        } else {
            ++it;
        }
    }
    m_known.clear();
    m_openLastPid = m_sweepLastPid = m_proc.lastPid();
    for (const pid_t pid : m_proc.processIds()) {
        m_known[pid] = Known{m_proc.executable(pid), false};
    }
    m_unwatchedPidFds = 0;
    for (const auto& [pid, launch] : m_launches) {
        m_known[pid].launch = true;
        if (launch.pidfd >= 0) {
            addToPoll(launch.pidfd, PidFdTag, pid);
            m_unwatchedPidFds += launch.unwatched ? 1 : 0;
        }
    }
}

void ExecWatcher::run() {
    ::prctl(PR_SET_NAME, "ExecWatcher");
    // The retry steps after an IN_OPEN are tens of microseconds apart.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    std::array<epoll_event, 64> events;
    while (!m_quit) {
        const int count = ::epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), -1);
        for (int i = 0; i < count && !m_quit; ++i) {
            const auto tag = static_cast<unsigned>(events[i].data.u64 >> 32);
            const auto pid = static_cast<pid_t>(events[i].data.u64 & 0xffffffffu);
            switch (tag) {
            case WakeTag:
                drain(m_wake);
                takeWatchList();
                armFileWatches();
                break;
            case ConnectorTag:
                readConnector();
                break;
            case OpenWatchTag:
                readOpenWatch();
                break;
            case OpenTimerTag:
                drain(m_openTimer);
                continueOpenLookup();
                break;
            case SweepTimerTag:
                drain(m_sweepTimer);
                sweep();
                break;
            case PidFdTag:
                reportExit(pid);
                break;
            default:
                break;
            }
        }
    }
}

void ExecWatcher::readConnector() {
    m_connectorEvents.clear();
    const bool complete = m_connector->read([this](const ProcConnector::Event& event) {
        std::string executable;
        if (event.kind == ProcConnector::Event::Kind::Exec) {
            executable = m_proc.executable(event.tgid);
        }
        m_connectorEvents.emplace_back(event, std::move(executable));
    });
    // Watched programs are held first; the other events of the batch follow in their order.
    for (auto& [event, executable] : m_connectorEvents) {
        if (event.kind == ProcConnector::Event::Kind::Exec && m_watch.entryFor(executable)) {
            examine(event.tgid, executable);
        }
    }
    for (auto& [event, executable] : m_connectorEvents) {
        if (event.kind == ProcConnector::Event::Kind::Exec) {
            examine(event.tgid, std::move(executable));
            continue;
        }
        if (event.pid != event.tgid) {
            continue; // a thread ended, not its process
        }
        // The pid may be handed out again. A launch is forgotten through its pidfd, or here when it has none.
        const auto known = m_known.find(event.tgid);
        if (known != m_known.end() && !known->second.launch) {
            m_known.erase(known);
        }
        const auto launch = m_launches.find(event.tgid);
        if (launch != m_launches.end() && launch->second.pidfd < 0) {
            reportExit(event.tgid);
        }
    }
    if (!complete) {
        sweep();
    }
}

void ExecWatcher::readOpenWatch() {
    alignas(inotify_event) char buffer[4096];
    bool opened = false;
    bool overflowed = false;
    bool changed = false;
    ssize_t length = 0;
    while ((length = ::read(m_inotify, buffer, sizeof buffer)) > 0) {
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            opened |= (event->mask & IN_OPEN) != 0;
            overflowed |= (event->mask & IN_Q_OVERFLOW) != 0;
            changed |= (event->mask & (IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (opened) {
        startOpenLookup();
    }
    if (overflowed) {
        sweep();
    }
    if (changed) {
        // A package update replaces the file: the new one must be watched.
        armFileWatches();
    }
}

void ExecWatcher::startOpenLookup() {
    m_openStart = std::chrono::steady_clock::now();
    m_openFound = false;
    if (m_openStart < m_spinAllowedFrom) {
        lookAtNewProcesses();
    } else {
        do {
            lookAtNewProcesses();
            ::sched_yield();
        } while (!m_openFound && std::chrono::steady_clock::now() - m_openStart < kOpenSpin);
        if (!m_openFound) {
            m_spinAllowedFrom = std::chrono::steady_clock::now() + kFruitlessSpinPause;
        }
    }
    // The steps the spin has covered are skipped.
    const auto elapsed = std::chrono::steady_clock::now() - m_openStart;
    m_openStep = 0;
    while (m_openStep + 1 < static_cast<int>(kOpenSteps.size()) &&
           kOpenSteps[static_cast<size_t>(m_openStep)] <= elapsed) {
        ++m_openStep;
    }
    armOpenTimer(kOpenSteps[static_cast<size_t>(m_openStep)]);
}

void ExecWatcher::continueOpenLookup() {
    if (m_openStep < 0) {
        return;
    }
    ++m_openStep;
    if (m_openStep < static_cast<int>(kOpenSteps.size())) {
        lookAtNewProcesses();
        armOpenTimer(kOpenSteps[static_cast<size_t>(m_openStep)]);
        return;
    }
    // Nothing new ran the file: a read, or an exec by an older process, which only a look at every
    // process finds.
    if (!m_openFound) {
        sweep();
    }
    m_openStep = -1;
    m_recent.clear();
}

void ExecWatcher::armOpenTimer(std::chrono::microseconds delay) {
    const auto due = m_openStart + delay;
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(sinceEpoch / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(sinceEpoch % 1000000000);
    // steady_clock is CLOCK_MONOTONIC on Linux.
    ::timerfd_settime(m_openTimer, TFD_TIMER_ABSTIME, &when, nullptr);
}

// The process that opened a watched file is one of the newest: the pids handed out since the lookup began
// are examined, newest first, each time again until its exec has replaced its executable.
void ExecWatcher::lookAtNewProcesses() {
    const pid_t last = m_proc.lastPid();
    if (last <= 0) {
        sweep();
        return;
    }
    const pid_t maxPid = m_proc.maxPid() > 0 ? m_proc.maxPid() : kPidMaxLimit;
    std::vector<pid_t> fresh;
    for (pid_t pid = last; pid != m_openLastPid && static_cast<int>(fresh.size()) < kMaxNewPids;
         pid = pid > 1 ? pid - 1 : maxPid - 1) {
        fresh.push_back(pid);
    }
    forgetStale(m_openLastPid, last);
    m_openLastPid = last;
    for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
        if (std::find(m_recent.begin(), m_recent.end(), *it) == m_recent.end()) {
            m_recent.push_back(*it);
        }
    }
    if (m_recent.size() > kMaxRecent) {
        m_recent.erase(m_recent.begin(), m_recent.end() - kMaxRecent);
    }
    // Only a process running a watched program can have opened the file; the others are left to the
    // sweep, so that this look stays short.
    for (auto it = m_recent.rbegin(); it != m_recent.rend(); ++it) {
        std::string executable = m_proc.executable(*it);
        if (m_watch.entryFor(executable)) {
            examine(*it, std::move(executable));
        }
    }
}

// What is known about a pid handed out anew belongs to an earlier process.
void ExecWatcher::forgetStale(pid_t from, pid_t to) {
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (!it->second.launch && handedOutBetween(it->first, from, to)) {
            it = m_known.erase(it);
        } else {
            ++it;
        }
    }
}

void ExecWatcher::sweep() {
    const pid_t last = m_proc.lastPid();
    if (last > 0) {
        forgetStale(m_sweepLastPid, last);
        m_sweepLastPid = last;
    }
    std::vector<pid_t> pids = m_proc.processIds();
    std::sort(pids.begin(), pids.end());
    std::vector<pid_t> gone;
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (std::binary_search(pids.begin(), pids.end(), it->first)) {
            ++it;
        } else if (it->second.launch) {
            // A launch is normally forgotten through its pidfd; one without (no descriptor left) ends here.
            const auto launch = m_launches.find(it->first);
            if (launch != m_launches.end() && launch->second.pidfd < 0) {
                gone.push_back(it->first);
            }
            ++it;
        } else {
            it = m_known.erase(it);
        }
    }
    for (const pid_t pid : gone) {
        reportExit(pid);
    }

    std::vector<std::pair<pid_t, std::string>> changed;
    for (auto it = pids.rbegin(); it != pids.rend(); ++it) {
        const auto known = m_known.find(*it);
        if (known != m_known.end() && known->second.executable.empty()) {
            continue;
        }
        std::string executable = m_proc.executable(*it);
        if (known == m_known.end() || known->second.executable != executable) {
            changed.emplace_back(*it, std::move(executable));
        }
    }
    // Watched programs are held first.
    for (const auto& [pid, executable] : changed) {
        if (m_watch.entryFor(executable)) {
            examine(pid, executable);
        }
    }
    for (auto& [pid, executable] : changed) {
        examine(pid, std::move(executable));
    }
    armFileWatches();
}

void ExecWatcher::examine(pid_t pid, std::string executable) {
    const auto known = m_known.find(pid);
    if (known != m_known.end() && known->second.executable == executable) {
        return; // nothing changed, or the process executed its own program again
    }
    if (executable.empty()) {
        if (known == m_known.end()) {
            m_known.emplace(pid, Known{});
        }
        return;
    }
    const std::optional<ProcReader::Status> status = m_proc.status(pid);
    if (!status || status->tgid != pid) {
        return; // gone, or a thread of a process
    }
    const bool wasLaunch = known != m_known.end() && known->second.launch;
    m_known[pid] = Known{executable, wasLaunch};
    if (status->realUid != m_uid || m_proc.executable(status->parent) == executable) {
        return; // another user's process, or a helper child of an application
    }
    if (wasLaunch) {
        // A reported launch that runs another program now: its end is reported under the new name.
        reportExit(pid);
    }
    reportLaunch(pid, executable);
}

void ExecWatcher::reportLaunch(pid_t pid, const std::string& executable) {
    const QString* entry = m_watch.entryFor(executable);
    int pidfd = -1;
    if (entry || (!m_connector && m_unwatchedPidFds < kMaxUnwatchedPidFds)) {
        pidfd = openPidFd(pid);
        if (pidfd < 0 && errno == ESRCH) {
            m_known.erase(pid);
            return;
        }
    }
    bool held = false;
    if (entry && pid > 1 && pid != m_self) {
        // Through the pidfd the signal cannot reach another process that took over the pid.
        held = pidfd >= 0 ? signalPidFd(pidfd, SIGSTOP) : ::kill(pid, SIGSTOP) == 0;
        m_openFound = true;
    }
    const QString name = nameOf(executable);
    const QString path = entry ? *entry : QFile::decodeName(QByteArray::fromStdString(executable));
    m_known[pid] = Known{executable, true};
    m_launches[pid] = Launch{pidfd, name, path, !entry};
    if (pidfd >= 0) {
        addToPoll(pidfd, PidFdTag, pid);
        m_unwatchedPidFds += entry ? 0 : 1;
    }
    m_sink(Event{Event::Kind::Launch, pid, name, path, held});
}

void ExecWatcher::reportExit(pid_t pid) {
    const auto it = m_launches.find(pid);
    if (it == m_launches.end()) {
        return;
    }
    Launch launch = std::move(it->second);
    m_launches.erase(it);
    m_known.erase(pid);
    if (launch.pidfd >= 0) {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, launch.pidfd, nullptr);
        ::close(launch.pidfd);
        m_unwatchedPidFds -= launch.unwatched ? 1 : 0;
    }
    m_sink(Event{Event::Kind::Exit, pid, launch.name, launch.path, false});
}

void ExecWatcher::armFileWatches() {
    if (m_inotify < 0) {
        return;
    }
    for (auto it = m_fileWatches.begin(); it != m_fileWatches.end();) {
        if (m_watch.byExecutable.count(it->first) == 0) {
            const std::string executable = (it++)->first;
            dropFileWatch(executable);
        } else {
            ++it;
        }
    }
    for (const auto& [executable, entry] : m_watch.byExecutable) {
        struct stat file {};
        if (::stat(executable.c_str(), &file) != 0) {
            continue;
        }
        const auto existing = m_fileWatches.find(executable);
        if (existing != m_fileWatches.end() && existing->second.device == file.st_dev &&
            existing->second.inode == file.st_ino) {
            continue;
        }
        const int wd = ::inotify_add_watch(m_inotify, executable.c_str(), kFileWatchMask);
        if (wd < 0) {
            continue;
        }
        if (existing != m_fileWatches.end() && existing->second.wd != wd) {
            dropFileWatch(executable);
        }
        m_fileWatches[executable] = FileWatch{wd, file.st_dev, file.st_ino};
    }
}

void ExecWatcher::dropFileWatch(const std::string& executable) {
    const auto it = m_fileWatches.find(executable);
    if (it == m_fileWatches.end()) {
        return;
    }
    const int wd = it->second.wd;
    m_fileWatches.erase(it);
    // Hard links of one file share its watch.
    const bool shared = std::any_of(m_fileWatches.begin(), m_fileWatches.end(),
                                    [wd](const auto& other) { return other.second.wd == wd; });
    if (!shared) {
        ::inotify_rm_watch(m_inotify, wd);
    }
}

} // namespace platform
