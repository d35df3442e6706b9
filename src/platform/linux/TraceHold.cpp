#include "TraceHold.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>

#include <dirent.h>
#include <sys/ptrace.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

std::atomic<bool> s_enabled{true};

// Each process and thread a held one starts is traced and stopped from its start; the hold dies with its
// tracer.
constexpr long kOptions = PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK;
// How often ends and stops are taken in while something is held: the shell that started a killed launch
// learns of its end only once its tracer has taken it in.
constexpr auto kReapInterval = 10ms;
// How long a request from another thread waits for the owner.
constexpr auto kAnswerWithin = 2s;

// A line "Key:\tvalue" of /proc/PID/status as a number; -1 when there is none.
long statusValue(pid_t pid, const char* key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const size_t length = std::char_traits<char>::length(key);
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':') {
            return std::atol(line.c_str() + length + 1);
        }
    }
    return -1;
}

// A signal mask line ("SigCgt:\t0000000000004002") of /proc/PID/status; nullopt when there is none.
std::optional<unsigned long long> statusMask(pid_t pid, const char* key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const size_t length = std::char_traits<char>::length(key);
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':') {
            return std::strtoull(line.c_str() + length + 1, nullptr, 16);
        }
    }
    return std::nullopt;
}

// Whether the signal's default action ends the process (terminate, or dump core). SIGTRAP is left out: the
// kernel sends it to a tracee that executes a program.
bool endsByDefault(int signal) {
    switch (signal) {
    case SIGHUP:
    case SIGINT:
    case SIGQUIT:
    case SIGILL:
    case SIGABRT:
    case SIGBUS:
    case SIGFPE:
    case SIGUSR1:
    case SIGSEGV:
    case SIGUSR2:
    case SIGPIPE:
    case SIGALRM:
    case SIGTERM:
    case SIGSTKFLT:
    case SIGXCPU:
    case SIGXFSZ:
    case SIGVTALRM:
    case SIGPROF:
    case SIGIO:
    case SIGPWR:
    case SIGSYS:
        return true;
    default:
        return signal >= SIGRTMIN && signal <= SIGRTMAX;
    }
}

// The children that the process's threads started, from /proc.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = ::opendir(tasks.c_str());
    if (folder == nullptr) {
        return children;
    }
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
            continue;
        }
        std::ifstream list(tasks + '/' + entry->d_name + "/children");
        for (long child = 0; list >> child;) {
            children.push_back(static_cast<pid_t>(child));
        }
    }
    ::closedir(folder);
    return children;
}

} // namespace

TraceHold::TraceHold(std::function<void()> wake)
    : m_timer(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)), m_wake(std::move(wake)) {}

TraceHold::~TraceHold() {
    close();
}

void TraceHold::setEnabled(bool enabled) {
    s_enabled = enabled;
}

bool TraceHold::enabled() {
    return s_enabled;
}

pid_t TraceHold::tracerOf(pid_t pid) {
    const long tracer = statusValue(pid, "TracerPid");
    return tracer > 0 ? static_cast<pid_t>(tracer) : 0;
}

bool TraceHold::onOwnerThread() const {
    const std::thread::id owner = m_owner.load();
    return owner == std::thread::id() || owner == std::this_thread::get_id();
}

TraceHold::Outcome TraceHold::hold(pid_t pid, pid_t launch) {
    if (!s_enabled || pid <= 1) {
        return Outcome::NotPermitted;
    }
    m_owner.store(std::this_thread::get_id());
    if (::ptrace(PTRACE_SEIZE, pid, nullptr, reinterpret_cast<void*>(kOptions)) != 0) {
        if (errno == ESRCH) {
            return Outcome::Ended;
        }
        const pid_t tracer = tracerOf(pid);
        // Already ours: a child that a held process started, traced from its fork, whose event is yet to be taken in.
        if (m_tracees.count(pid) != 0 || tracer == static_cast<pid_t>(::gettid())) {
            if (m_tracees.try_emplace(pid, Tracee{pid, launch}).second) {
                const std::lock_guard lock(m_mutex);
                m_held.push_back(pid);
            }
            return Outcome::Held;
        }
        return tracer != 0 ? Outcome::Traced : Outcome::NotPermitted;
    }
    ::ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr);
    m_tracees[pid] = Tracee{pid, launch, false, 0, false, true};
    attachOtherThreads(pid, launch);
    {
        const std::lock_guard lock(m_mutex);
        m_held.push_back(pid);
    }
    updateTimer();
    return Outcome::Held;
}

bool TraceHold::attach(pid_t tid, pid_t process, pid_t launch) {
    if (m_tracees.count(tid) != 0) {
        return false;
    }
    if (::ptrace(PTRACE_SEIZE, tid, nullptr, reinterpret_cast<void*>(kOptions)) != 0) {
        return false;
    }
    ::ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr);
    m_tracees[tid] = Tracee{process, launch, false, 0, false, true};
    return true;
}

// A process caught late may run threads already; a thread of it that is not traced would run on. Each one
// traced clones its new threads traced, so a few passes find every thread.
void TraceHold::attachOtherThreads(pid_t pid, pid_t launch) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (int pass = 0; pass < 8; ++pass) {
        DIR* folder = ::opendir(tasks.c_str());
        if (folder == nullptr) {
            return;
        }
        bool found = false;
        while (const dirent* entry = ::readdir(folder)) {
            const long tid = std::atol(entry->d_name);
            if (tid > 0 && attach(static_cast<pid_t>(tid), pid, launch)) {
                found = true;
            }
        }
        ::closedir(folder);
        if (!found) {
            return;
        }
    }
}

bool TraceHold::awaitStop(pid_t pid, std::chrono::microseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto it = m_tracees.find(pid);
        if (it == m_tracees.end()) {
            return false;
        }
        if (it->second.stopped) {
            return true;
        }
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOHANG | __WALL) == 0 && info.si_pid == pid) {
            stopped(it, info.si_status);
            continue;
        }
        info = {};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT | __WALL) == 0 &&
            info.si_pid == pid) {
            return false; // ended: reap() takes it in
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // A stop asked for lands within microseconds, unless the process is inside a long system call.
        std::this_thread::sleep_for(20us);
    }
}

void TraceHold::serve() {
    m_owner.store(std::this_thread::get_id());
    if (m_timer) {
        uint64_t expirations = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_timer.get(), &expirations, sizeof expirations);
    }
    std::vector<Request> requests;
    {
        const std::lock_guard lock(m_mutex);
        requests.swap(m_requests);
    }
    reap();
    endSignalled();
    if (!requests.empty()) {
        std::vector<std::pair<unsigned long, bool>> answers;
        for (const Request& request : requests) {
            answers.emplace_back(request.id, carryOut(request));
        }
        {
            const std::lock_guard lock(m_mutex);
            m_answers.insert(m_answers.end(), answers.begin(), answers.end());
        }
        m_answered.notify_all();
    }
    updateTimer();
}

bool TraceHold::carryOut(const Request& request) {
    if (request.action == Action::Kill) {
        killNow(request.launch);
        return true;
    }
    return letGoNow(request.launch);
}

// Takes in every stop and end of the tracees reported so far, each by its own id: a wait for any would also
// take the ends of this program's own children that another thread of it waits for.
void TraceHold::reap() {
    m_reaping.clear();
    for (const auto& [tid, tracee] : m_tracees) {
        m_reaping.push_back(tid);
    }
    for (const pid_t tid : m_reaping) {
        const auto it = m_tracees.find(tid);
        if (it == m_tracees.end()) {
            continue;
        }
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(tid), &info, WSTOPPED | WNOHANG | __WALL) == 0 && info.si_pid == tid) {
            stopped(it, info.si_status);
            continue;
        }
        info = {};
        if (::waitid(P_PID, static_cast<id_t>(tid), &info, WEXITED | WNOHANG | WNOWAIT | __WALL) != 0 ||
            info.si_pid != tid) {
            continue;
        }
        // A child of this program is its parent's to wait for: waiting for it here would take its status away.
        if (tid != it->second.process || statusValue(tid, "PPid") != ::getpid()) {
            ::waitid(P_PID, static_cast<id_t>(tid), &info, WEXITED | WNOHANG | __WALL);
        }
        forget(it);
    }
}

// `status` is the wait status of a stop: the signal, and for an event of ptrace's the event above it.
void TraceHold::stopped(std::unordered_map<pid_t, Tracee>::iterator it, int status) {
    const pid_t tid = it->first;
    Tracee& tracee = it->second;
    tracee.stopped = true;
    const int event = status >> 8;
    if (event == PTRACE_EVENT_FORK || event == PTRACE_EVENT_VFORK || event == PTRACE_EVENT_CLONE) {
        tracee.signal = 0;
        unsigned long child = 0;
        if (::ptrace(PTRACE_GETEVENTMSG, tid, nullptr, &child) == 0 && child > 0 &&
            m_tracees.count(static_cast<pid_t>(child)) == 0) {
            const auto process = event == PTRACE_EVENT_CLONE ? tracee.process : static_cast<pid_t>(child);
            const Tracee started{process, tracee.launch, false, 0, tracee.letGo};
            m_tracees[static_cast<pid_t>(child)] = started;
            it = m_tracees.find(tid); // an insertion may move the entries
            if (event != PTRACE_EVENT_CLONE) {
                const std::lock_guard lock(m_mutex);
                m_held.push_back(process);
            }
        }
    } else if (event == 0) {
        // A signal it was about to take when it stopped; not a stop of its own making. It is handed back when
        // the tracee is let go.
        tracee.signal = status & 0xff;
    } else {
        tracee.signal = 0; // the stop it was asked for, or a group stop
    }
    Tracee& now = it->second;
    if (now.seized) {
        // Seized in the middle of a fork or clone, it has made a child or thread that no tracer follows, which
        // shows only now that the call has returned.
        now.seized = false;
        const pid_t process = now.process;
        const pid_t launch = now.launch;
        const bool letGo = now.letGo;
        if (!letGo) {
            attachOtherThreads(process, launch);
            holdUntracedChildren(process, launch);
        }
        it = m_tracees.find(tid);
        if (it == m_tracees.end()) {
            return;
        }
    }
    if (it->second.letGo) {
        detachIfStopped(it);
    } else if (event == 0 && endsIt(it->second.process, it->second.signal)) {
        // Ended from outside (Ctrl+C, kill): what a held launch was sent to end it ends it now, not once the
        // password lets it go.
        killNow(it->second.launch);
    }
}

// Each child is held as part of the launch; one that cannot be is killed, as it would run on unchecked.
void TraceHold::holdUntracedChildren(pid_t process, pid_t launch) {
    for (const pid_t child : childrenOf(process)) {
        if (m_tracees.count(child) != 0) {
            continue;
        }
        const Outcome outcome = hold(child, launch);
        if (outcome == Outcome::NotPermitted || outcome == Outcome::Traced) {
            ::kill(child, SIGKILL);
        }
    }
}

// A signal sent to a process held in a ptrace stop waits, unseen, until it runs again: one that would end it ends it
// now, with its launch.
void TraceHold::endSignalled() {
    for (const auto& [tid, tracee] : m_tracees) {
        if (tid != tracee.process || tracee.letGo || !tracee.stopped) {
            continue;
        }
        const std::optional<unsigned long long> own = statusMask(tid, "SigPnd");
        const std::optional<unsigned long long> shared = statusMask(tid, "ShdPnd");
        const std::optional<unsigned long long> blocked = statusMask(tid, "SigBlk");
        if (!own || !shared || !blocked) {
            continue;
        }
        const unsigned long long pending = (*own | *shared) & ~*blocked;
        for (int signal = 1; signal <= 64 && pending != 0; ++signal) {
            if ((pending & (1ULL << (signal - 1))) != 0 && endsIt(tid, signal)) {
                killNow(tracee.launch);
                break;
            }
        }
    }
}

// Whether the signal, which the process was about to take, would end it: its default action ends processes, and
// the process neither catches nor ignores it.
bool TraceHold::endsIt(pid_t process, int signal) const {
    if (signal <= 0 || signal > 64 || !endsByDefault(signal)) {
        return false;
    }
    const unsigned long long bit = 1ULL << (signal - 1);
    const std::optional<unsigned long long> caught = statusMask(process, "SigCgt");
    const std::optional<unsigned long long> ignored = statusMask(process, "SigIgn");
    return caught && ignored && (*caught & bit) == 0 && (*ignored & bit) == 0;
}

void TraceHold::forget(std::unordered_map<pid_t, Tracee>::iterator it) {
    const pid_t tid = it->first;
    const pid_t process = it->second.process;
    m_tracees.erase(it);
    if (tid == process) {
        const std::lock_guard lock(m_mutex);
        std::erase(m_held, process);
    }
}

bool TraceHold::detachIfStopped(std::unordered_map<pid_t, Tracee>::iterator it) {
    if (!it->second.stopped) {
        return false;
    }
    const long signal = it->second.signal;
    if (::ptrace(PTRACE_DETACH, it->first, nullptr, reinterpret_cast<void*>(signal)) != 0 && errno != ESRCH) {
        return false;
    }
    forget(it);
    return true;
}

bool TraceHold::letGoNow(pid_t launch) {
    bool found = false;
    for (auto it = m_tracees.begin(); it != m_tracees.end();) {
        if (it->second.launch != launch) {
            ++it;
            continue;
        }
        found = true;
        it->second.letGo = true;
        const auto next = std::next(it);
        // One that has not stopped yet is let go when it does.
        detachIfStopped(it);
        it = next;
    }
    return found;
}

void TraceHold::killNow(pid_t launch) {
    for (const auto& [tid, tracee] : m_tracees) {
        // A traced process cannot end and be reaped by anyone else, so its pid still names it.
        if (tracee.launch == launch && tid == tracee.process) {
            ::kill(tid, SIGKILL);
        }
    }
}

void TraceHold::close() {
    std::vector<pid_t> launches;
    {
        const std::lock_guard lock(m_mutex);
        if (m_closed) {
            return;
        }
        m_closed = true;
        m_wake = nullptr;
    }
    m_answered.notify_all();
    if (!onOwnerThread()) {
        return; // the owner's thread has ended, and with it (EXITKILL) everything it held
    }
    for (const auto& [tid, tracee] : m_tracees) {
        if (tid == tracee.process) {
            ::kill(tid, SIGKILL);
        }
    }
    // Their ends are taken in, so that whoever waits for them learns of them now.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWithin;
    while (!m_tracees.empty() && std::chrono::steady_clock::now() < deadline) {
        reap();
        if (!m_tracees.empty()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    m_tracees.clear();
    const std::lock_guard lock(m_mutex);
    m_held.clear();
}

bool TraceHold::letGo(pid_t launch) {
    std::unique_lock lock(m_mutex);
    if (m_closed) {
        return false;
    }
    if (onOwnerThread()) {
        lock.unlock();
        reap();
        const bool found = letGoNow(launch);
        updateTimer();
        return found;
    }
    const unsigned long id = m_nextRequest++;
    m_requests.push_back(Request{Action::LetGo, launch, id});
    if (m_wake) {
        m_wake();
    }
    bool answer = false;
    m_answered.wait_for(lock, kAnswerWithin, [&] {
        const auto found =
            std::find_if(m_answers.begin(), m_answers.end(), [id](const auto& a) { return a.first == id; });
        if (found == m_answers.end()) {
            return m_closed;
        }
        answer = found->second;
        m_answers.erase(found);
        return true;
    });
    return answer;
}

void TraceHold::kill(pid_t launch) {
    std::unique_lock lock(m_mutex);
    if (m_closed) {
        return;
    }
    // The launch itself dies at once; the owner finds and kills the rest of it.
    if (std::find(m_held.begin(), m_held.end(), launch) != m_held.end()) {
        ::kill(launch, SIGKILL);
    }
    if (onOwnerThread()) {
        lock.unlock();
        killNow(launch);
        return;
    }
    m_requests.push_back(Request{Action::Kill, launch, m_nextRequest++});
    if (m_wake) {
        m_wake();
    }
}

bool TraceHold::holds(pid_t pid) const {
    const std::lock_guard lock(m_mutex);
    return std::find(m_held.begin(), m_held.end(), pid) != m_held.end();
}

void TraceHold::updateTimer() {
    if (!m_timer) {
        return;
    }
    itimerspec period{};
    if (!m_tracees.empty()) {
        period.it_interval.tv_nsec = std::chrono::nanoseconds(kReapInterval).count();
        period.it_value = period.it_interval;
    }
    ::timerfd_settime(m_timer.get(), 0, &period, nullptr);
}

} // namespace platform
