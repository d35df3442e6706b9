#include "LearningLaunch.h"

#include "LaunchJudge.h"
#include "LaunchSandbox.h"
#include "PidFd.h"
#include "ProcReader.h"
#include "UniqueFd.h"
#include "platform/OwnLaunches.h"
#include "platform/ProcessLimits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace platform {
namespace {

// How often the untraced launch is looked at, and the pause between looks at the trace events when none
// waits (a traced process waits for us at each event, so this costs time, never an event).
constexpr int kPollMs = 20;
constexpr useconds_t kTracePauseUs = 2000;
// How long ending the launch may take before it is left to the kernel (a traced launch dies with its
// tracer thread; an untraced root with the thread that started it).
constexpr qint64 kEndMs = 5000;

constexpr long kTraceOptions =
    PTRACE_O_TRACEEXEC | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL;

// Everything the child needs between fork and exec, made before the fork: after it, only async-signal-safe
// calls may be made (another thread of Sentrel may have held a lock at the fork).
struct ChildPlan {
    QByteArray program;
    std::vector<QByteArray> argumentWords;
    std::vector<QByteArray> environmentLines;
    std::vector<char*> arguments;
    std::vector<char*> environment;
    QByteArray home;
    // What lies below /tmp and is kept where it is when /tmp is replaced: the sandbox, and the entries of /tmp
    // that hold the program and the script (a test's folder, an AppImage's mount).
    std::vector<QByteArray> keptInTmp;
    QByteArray userMap;
    QByteArray groupMap;
    bool asUser = true; // not root: the private /tmp needs a user namespace of its own
    bool trace = true;
};

std::vector<char*> pointersTo(std::vector<QByteArray>& words) {
    std::vector<char*> pointers;
    for (QByteArray& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The entry right below /tmp that holds `path` ("/tmp/a" for "/tmp/a/b/c"), or empty when it lies elsewhere.
QString entryOfTmp(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    static const QString tmp = QStringLiteral("/tmp/");
    if (!canonical.startsWith(tmp) || canonical.size() == tmp.size()) {
        return {};
    }
    const qsizetype end = canonical.indexOf(QLatin1Char('/'), tmp.size());
    return end < 0 ? canonical : canonical.left(end);
}

ChildPlan planFor(const QString& program, const QStringList& command, const QString& script,
                  const LaunchSandbox& sandbox, bool trace) {
    ChildPlan plan;
    plan.program = QFile::encodeName(program);
    for (const QString& word : command) {
        plan.argumentWords.push_back(QFile::encodeName(word));
    }
    plan.environmentLines = sandbox.environment();
    plan.arguments = pointersTo(plan.argumentWords);
    plan.environment = pointersTo(plan.environmentLines);
    plan.home = QFile::encodeName(sandbox.home());
    for (const QString& path : {sandbox.root(), program, script}) {
        const QString kept = entryOfTmp(path);
        if (!kept.isEmpty() &&
            std::find(plan.keptInTmp.begin(), plan.keptInTmp.end(), QFile::encodeName(kept)) == plan.keptInTmp.end()) {
            plan.keptInTmp.push_back(QFile::encodeName(kept));
        }
    }
    plan.userMap = QByteArray::number(::geteuid()) + ' ' + QByteArray::number(::geteuid()) + " 1\n";
    plan.groupMap = QByteArray::number(::getegid()) + ' ' + QByteArray::number(::getegid()) + " 1\n";
    plan.asUser = ::geteuid() != 0;
    plan.trace = trace;
    return plan;
}

bool writeTo(const char* path, const char* text, size_t size) {
    const UniqueFd fd(::open(path, O_WRONLY | O_CLOEXEC));
    return fd && ::write(fd.get(), text, size) == ssize_t(size);
}

// Makes every folder of `path` that is missing, as `mkdir -p` does; safe between fork and exec.
bool makePath(const char* path) {
    char partial[PATH_MAX];
    const size_t length = ::strlen(path);
    if (length == 0 || length >= sizeof partial) {
        return false;
    }
    ::memcpy(partial, path, length + 1);
    for (size_t i = 1; i <= length; ++i) {
        if (partial[i] == '/' || partial[i] == '\0') {
            const char end = partial[i];
            partial[i] = '\0';
            if (::mkdir(partial, 0755) != 0 && errno != EEXIST) {
                return false;
            }
            partial[i] = end;
        }
    }
    return true;
}

// "/proc/self/fd/<fd>", which names what the descriptor is open on; safe between fork and exec.
void descriptorPath(int fd, char (&path)[32]) {
    static constexpr char kPrefix[] = "/proc/self/fd/";
    char digits[12];
    int count = 0;
    do {
        digits[count++] = char('0' + fd % 10);
        fd /= 10;
    } while (fd > 0 && count < int(sizeof digits));
    size_t at = sizeof kPrefix - 1;
    ::memcpy(path, kPrefix, at);
    while (count > 0) {
        path[at++] = digits[--count];
    }
    path[at] = '\0';
}

// Mounts what `fd` is open on at `path` in the new /tmp, made as a folder or a file as it is; safe between
// fork and exec.
bool keep(int fd, const char* path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        if (!makePath(path)) {
            return false;
        }
    } else {
        const int file = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (file < 0) {
            return false;
        }
        ::close(file);
    }
    char source[32];
    descriptorPath(fd, source);
    return ::mount(source, path, nullptr, MS_BIND | MS_REC, nullptr) == 0;
}

// Gives the child a /tmp of its own: a fresh, empty one in memory, so that nothing the application leaves
// there (sockets, lock files) reaches the user's /tmp, and everything goes with the launch. The launch has
// no display, so it needs nothing of the shared /tmp but the sandbox and where its program lies, which are
// mounted into the new one where they were. A fresh mount is allowed where an overlay of the shared /tmp is
// not: inside a user namespace the mounts beneath /tmp (a document portal's, an AppImage's) are locked to it.
// Where the system refuses even this, the launch runs with the shared /tmp.
void privateTmp(const ChildPlan& plan) {
    if (plan.asUser) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return;
        }
        // In a user namespace without its map, the launch would run as no user at all.
        if (!writeTo("/proc/self/setgroups", "deny", 4) ||
            !writeTo("/proc/self/uid_map", plan.userMap.constData(), size_t(plan.userMap.size())) ||
            !writeTo("/proc/self/gid_map", plan.groupMap.constData(), size_t(plan.groupMap.size()))) {
            ::_exit(127);
        }
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return;
    }
    constexpr size_t kMostKept = 4;
    int kept[kMostKept];
    const size_t count = std::min(plan.keptInTmp.size(), kMostKept);
    size_t opened = 0;
    for (; opened < count; ++opened) {
        kept[opened] = ::open(plan.keptInTmp[opened].constData(), O_PATH | O_CLOEXEC);
        if (kept[opened] < 0) {
            break;
        }
    }
    if (opened == count && ::mount("none", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") == 0) {
        for (size_t i = 0; i < count; ++i) {
            if (!keep(kept[i], plan.keptInTmp[i].constData())) {
                // Without its home or its program the launch could not run: it runs with the shared /tmp.
                ::umount2("/tmp", MNT_DETACH);
                break;
            }
        }
    }
    for (size_t i = 0; i < opened; ++i) {
        ::close(kept[i]);
    }
}

// The child: a session of its own, away from the user's session, stopped until the parent has registered
// and (where allowed) traced it.
[[noreturn]] void becomeLaunch(const ChildPlan& plan) {
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (plan.trace) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    }
    privateTmp(plan);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // Unless it is one of the standard three, its copies are all the launch needs.
        if (null > 2) {
            ::close(null);
        }
    }
    if (::chdir(plan.home.constData()) != 0) {
        ::_exit(127);
    }
    // None of Sentrel's descriptors (its display connection among them) goes to the launch.
    ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
    ProcessLimits::restoreOpenFileLimitInChild();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        ::sigaction(signal, &byDefault, nullptr);
    }
    ::raise(SIGSTOP);
    ::execve(plan.program.constData(), plan.arguments.data(), plan.environment.data());
    ::_exit(127);
}

QString workingFolder(pid_t pid) {
    return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget();
}

// The processes of the launch, each held by a pidfd from the moment it is seen, so that no signal can reach
// a process that merely got one of their numbers later.
class HeldProcesses {
public:
    HeldProcesses() = default;
    HeldProcesses(const HeldProcesses&) = delete;
    HeldProcesses& operator=(const HeldProcesses&) = delete;

    bool holds(pid_t pid) const { return m_fds.count(pid) != 0; }
    void hold(pid_t pid, UniqueFd fd) { m_fds.try_emplace(pid, std::move(fd)); }
    bool hasEnded(pid_t pid) const {
        const auto it = m_fds.find(pid);
        return it == m_fds.end() || pidfd::hasEnded(it->second.get());
    }
    bool allEnded() const {
        for (const auto& [pid, fd] : m_fds) {
            if (!pidfd::hasEnded(fd.get())) {
                return false;
            }
        }
        return true;
    }
    void kill(pid_t pid) const {
        if (const auto it = m_fds.find(pid); it != m_fds.end()) {
            pidfd::sendSignal(it->second.get(), SIGKILL);
        }
    }
    void killAll() const {
        for (const auto& [pid, fd] : m_fds) {
            if (!pidfd::hasEnded(fd.get())) {
                pidfd::sendSignal(fd.get(), SIGKILL);
            }
        }
    }
    std::vector<pid_t> all() const {
        std::vector<pid_t> pids;
        for (const auto& [pid, fd] : m_fds) {
            pids.push_back(pid);
        }
        return pids;
    }

private:
    std::map<pid_t, UniqueFd> m_fds;
};

// Tells the judge what one process of the launch now runs.
void reportExec(LaunchJudge& judge, pid_t pid, const std::string& executable, const std::vector<std::string>& arguments,
                qint64 now) {
    judge.executed(pid, QFile::decodeName(QByteArray::fromStdString(executable)), arguments, workingFolder(pid), now);
}

// Follows a traced launch through its trace events. Every thread of it stops at its start, at each fork,
// clone and exec, and at each signal, until it is let go on. The events are collected with __WNOTHREAD
// from the thread that started the launch, so that no child of another of Sentrel's threads is ever reaped.
class Tracer {
public:
    Tracer(pid_t root, const ProcReader& reader, HeldProcesses& held) : m_reader(reader), m_held(held) {
        m_running.insert(root);
        m_processOf[root] = root;
    }

    // Handles the events that wait, telling `judge` (null while the launch is ended: then every new process
    // is killed). False once no traced process is left.
    bool handleEvents(LaunchJudge* judge, qint64 now) {
        for (int handled = 0; handled < 1000; ++handled) {
            int status = 0;
            const pid_t task = ::waitpid(-1, &status, __WALL | __WNOTHREAD | WNOHANG);
            if (task == 0) {
                return true;
            }
            if (task < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            if (WIFSTOPPED(status)) {
                handleStop(task, status, judge, now);
            } else {
                handleEnd(task, judge, now);
            }
        }
        return true;
    }

private:
    void handleStop(pid_t task, int status, LaunchJudge* judge, qint64 now) {
        const int signal = WSTOPSIG(status);
        const int event = status >> 16;
        if (signal == SIGTRAP && event == PTRACE_EVENT_EXEC) {
            handleExec(task, judge, now);
        } else if (signal == SIGTRAP && event != 0) {
            if (event == PTRACE_EVENT_FORK || event == PTRACE_EVENT_VFORK || event == PTRACE_EVENT_CLONE) {
                handleNewTask(task, judge, now);
            }
            resume(task);
        } else if (m_running.count(task) == 0 && signal == SIGSTOP) {
            handleFirstStop(task, judge);
        } else if (isStopSignal(signal) && !isSignalDelivery(task)) {
            resume(task); // a group stop: nothing of the launch is left stopped
        } else {
            m_running.insert(task);
            resume(task, signal);
        }
    }

    // A new task starts stopped. It is let go on only once the event of its parent has told whether it is a
    // process and whose, which may come before or after this stop.
    void handleFirstStop(pid_t task, LaunchJudge* judge) {
        if (judge == nullptr && m_announced.count(task) == 0) {
            // Its parent may have been killed at its fork event, which then never comes.
            if (UniqueFd fd(pidfd::open(task)); fd) {
                pidfd::sendSignal(fd.get(), SIGKILL);
                m_held.hold(task, std::move(fd));
            }
            m_announced.insert(task);
        }
        goOnOnceBothCame(task, m_announced, m_parked);
    }

    // A new task goes on once both its first stop and its parent's event have come: `other` holds the tasks
    // the other one came for, `waiting` those that wait for it.
    void goOnOnceBothCame(pid_t task, std::set<pid_t>& other, std::set<pid_t>& waiting) {
        if (other.erase(task) != 0) {
            m_running.insert(task);
            resume(task);
        } else {
            waiting.insert(task);
        }
    }

    void handleNewTask(pid_t parentTask, LaunchJudge* judge, qint64 now) {
        unsigned long message = 0;
        if (::ptrace(PTRACE_GETEVENTMSG, parentTask, nullptr, &message) != 0) {
            return;
        }
        const pid_t task = pid_t(message);
        const std::optional<ProcReader::Status> status = m_reader.status(task);
        const bool thread = status && status->tgid != task;
        m_processOf[task] = thread ? status->tgid : task;
        if (!thread) {
            // Traced and not yet waited for, its number cannot have changed hands: the pidfd is certainly it.
            if (UniqueFd fd(pidfd::open(task)); fd) {
                m_held.hold(task, std::move(fd));
            }
            if (judge != nullptr) {
                judge->started(task, processOf(parentTask), now);
            } else {
                m_held.kill(task);
            }
        }
        goOnOnceBothCame(task, m_parked, m_announced);
    }

    void handleExec(pid_t pid, LaunchJudge* judge, qint64 now) {
        // A thread other than the leader that calls exec takes the leader's number.
        unsigned long former = 0;
        if (::ptrace(PTRACE_GETEVENTMSG, pid, nullptr, &former) == 0 && pid_t(former) != pid) {
            m_running.erase(pid_t(former));
            m_processOf.erase(pid_t(former));
        }
        m_processOf[pid] = pid;
        m_running.insert(pid);
        if (judge != nullptr) {
            reportExec(*judge, pid, m_reader.executable(pid), m_reader.arguments(pid), now);
            if (judge->decision()) {
                return; // it stays stopped before its first instruction until the launch is ended
            }
        }
        resume(pid);
    }

    void handleEnd(pid_t task, LaunchJudge* judge, qint64 now) {
        m_running.erase(task);
        m_announced.erase(task);
        m_parked.erase(task);
        const auto it = m_processOf.find(task);
        const bool process = it == m_processOf.end() || it->second == task;
        if (it != m_processOf.end()) {
            m_processOf.erase(it);
        }
        if (process && judge != nullptr) {
            judge->ended(task, now);
        }
    }

    pid_t processOf(pid_t task) const {
        if (const auto it = m_processOf.find(task); it != m_processOf.end()) {
            return it->second;
        }
        const std::optional<ProcReader::Status> status = m_reader.status(task);
        return status ? status->tgid : task;
    }

    static bool isStopSignal(int signal) {
        return signal == SIGSTOP || signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU;
    }

    // A stop signal on its way to the task, not the group stop it causes once delivered.
    static bool isSignalDelivery(pid_t task) {
        siginfo_t info{};
        return ::ptrace(PTRACE_GETSIGINFO, task, nullptr, &info) == 0;
    }

    static void resume(pid_t task, int signal = 0) {
        ::ptrace(PTRACE_CONT, task, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }

    const ProcReader& m_reader;
    HeldProcesses& m_held;
    std::map<pid_t, pid_t> m_processOf; // task -> its process
    std::set<pid_t> m_running;          // tasks past their first stop
    std::set<pid_t> m_announced;        // new tasks whose parent's event came before their first stop
    std::set<pid_t> m_parked;           // new tasks stopped at their start until their parent's event comes
};

// Follows an untraced launch by looking at /proc: its session, and what its processes start.
class Poller {
public:
    Poller(pid_t root, const ProcReader& reader, HeldProcesses& held, std::string ownExecutable)
        : m_root(root), m_reader(reader), m_held(held), m_ownExecutable(std::move(ownExecutable)) {}

    // Takes in the processes that joined the launch and tells `judge` what they run and which ended; while
    // the launch is ended (`judge` null), kills the newcomers. True when it found a newcomer.
    bool look(LaunchJudge* judge, qint64 now) {
        reapRoot();
        // What the processes held already run is told first: a newcomer was started by what its parent runs
        // now, not by what it ran at the last look.
        if (judge != nullptr) {
            report(*judge, now);
        }
        bool found = false;
        // Twice: a process started by one found in the first pass may be listed before it.
        for (int pass = 0; pass < 2; ++pass) {
            for (const pid_t pid : m_reader.processIds()) {
                found = takeIn(pid, judge, now) || found;
            }
        }
        if (judge != nullptr) {
            report(*judge, now);
        }
        return found;
    }

    void reapRoot() {
        if (m_root > 0 && ::waitpid(m_root, nullptr, WNOHANG | __WALL) == m_root) {
            m_root = -m_root;
        }
    }

    void waitForRoot() {
        if (m_root > 0) {
            ::waitpid(m_root, nullptr, __WALL);
            m_root = -m_root;
        }
    }

private:
    // Tells the judge what the held processes run now, and which of them ended.
    void report(LaunchJudge& judge, qint64 now) {
        for (const pid_t pid : m_held.all()) {
            reportOne(judge, pid, now);
        }
    }

    void reportOne(LaunchJudge& judge, pid_t pid, qint64 now) {
        if (m_held.hasEnded(pid)) {
            if (m_ended.insert(pid).second) {
                judge.ended(pid, now);
            }
            return;
        }
        const std::string executable = m_reader.executable(pid);
        std::string& last = m_executables[pid];
        // Checked after the read: a process that ended meanwhile is not ours any more. Before its exec the
        // root still runs Sentrel's own program.
        if (executable.empty() || executable == last || m_held.hasEnded(pid) || executable == m_ownExecutable) {
            return;
        }
        // Midway through an exec the new program shows before its arguments do: told at the next look.
        const std::vector<std::string> arguments = m_reader.arguments(pid);
        if (arguments.empty()) {
            return;
        }
        last = executable;
        reportExec(judge, pid, executable, arguments, now);
    }

    bool takeIn(pid_t pid, LaunchJudge* judge, qint64 now) {
        if (m_held.holds(pid)) {
            return false;
        }
        const std::optional<ProcReader::Stat> stat = m_reader.stat(pid);
        if (!stat || !belongs(*stat)) {
            return false;
        }
        UniqueFd fd(pidfd::open(pid));
        // Read again once held: the number could have changed hands in between.
        const std::optional<ProcReader::Stat> again = m_reader.stat(pid);
        if (!fd || !again || !belongs(*again)) {
            return false;
        }
        m_held.hold(pid, std::move(fd));
        if (judge != nullptr) {
            // The parent may have executed its program since it was last looked at, just before it started
            // this one: the judge must know that first.
            if (m_held.holds(again->parent)) {
                reportOne(*judge, again->parent, now);
            }
            judge->started(pid, again->parent, now);
        } else {
            m_held.kill(pid);
        }
        return true;
    }

    // In the launch's session, or started by one of its processes that still runs (a number that ended may
    // have gone to a stranger since).
    bool belongs(const ProcReader::Stat& stat) const {
        return stat.session == std::abs(m_root) || (m_held.holds(stat.parent) && !m_held.hasEnded(stat.parent));
    }

    pid_t m_root; // our child until reaped, then its negated number
    const ProcReader& m_reader;
    HeldProcesses& m_held;
    std::string m_ownExecutable;
    std::map<pid_t, std::string> m_executables;
    std::set<pid_t> m_ended;
};

class Stopwatch {
public:
    Stopwatch() { m_timer.start(); }
    qint64 elapsed() const { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

struct Root {
    pid_t pid = -1;
    bool traced = false;
};

// Starts the launch: stopped before its exec until it is registered as our own and, where allowed, traced.
Root start(const ChildPlan& plan, HeldProcesses& held) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        return {};
    }
    if (pid == 0) {
        becomeLaunch(plan);
    }
    OwnLaunches::add(pid);
    // Our own unreaped child: its number cannot be reused, so this pidfd is certainly it.
    const int fd = pidfd::open(pid);
    if (fd < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, __WALL);
        OwnLaunches::remove(pid);
        return {};
    }
    held.hold(pid, UniqueFd(fd));
    int status = 0;
    if (::waitpid(pid, &status, __WALL | WUNTRACED) != pid || !WIFSTOPPED(status)) {
        OwnLaunches::remove(pid);
        return {};
    }
    // Tracing was refused when the child is not traced: it stopped itself all the same.
    const bool traced = plan.trace && ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, kTraceOptions) == 0;
    if (traced) {
        ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    } else {
        pidfd::sendSignal(fd, SIGCONT);
    }
    return {pid, traced};
}

LearningLaunch::Result followTraced(pid_t root, LaunchJudge& judge, HeldProcesses& held, int followMs) {
    LearningLaunch::Result result;
    ProcReader reader;
    Tracer tracer(root, reader, held);
    Stopwatch clock;
    for (;;) {
        const qint64 now = clock.elapsed();
        const bool running = tracer.handleEvents(&judge, now);
        judge.tick(now);
        if (judge.decision() || !running) {
            break;
        }
        if (now >= followMs) {
            result.gaveUp = true;
            break;
        }
        ::usleep(kTracePauseUs);
    }
    held.killAll();
    Stopwatch ending;
    while (tracer.handleEvents(nullptr, clock.elapsed()) && ending.elapsed() < kEndMs) {
        ::usleep(kTracePauseUs);
    }
    return result;
}

LearningLaunch::Result followPolled(pid_t root, LaunchJudge& judge, HeldProcesses& held, int followMs,
                                    const std::string& ownExecutable) {
    LearningLaunch::Result result;
    ProcReader reader;
    Poller poller(root, reader, held, ownExecutable);
    Stopwatch clock;
    for (;;) {
        const qint64 now = clock.elapsed();
        poller.look(&judge, now);
        judge.tick(now);
        // What the last of them started just before it ended was born after the look.
        if (judge.decision() || (held.allEnded() && !poller.look(&judge, now) && held.allEnded())) {
            break;
        }
        if (now >= followMs) {
            result.gaveUp = true;
            break;
        }
        QThread::msleep(kPollMs);
    }
    Stopwatch ending;
    do {
        held.killAll();
        poller.reapRoot();
        QThread::msleep(1);
    } while ((poller.look(nullptr, clock.elapsed()) || !held.allEnded()) && ending.elapsed() < kEndMs);
    poller.waitForRoot();
    return result;
}

// The launch from its start to the end of its last process, on the thread that traces it.
LearningLaunch::Result learn(const ChildPlan& plan, const QString& script, int followMs,
                             const std::string& ownExecutable) {
    HeldProcesses held;
    const Root root = start(plan, held);
    if (root.pid < 0) {
        return {};
    }
    LaunchJudge judge(root.pid, script);
    LearningLaunch::Result result = root.traced ? followTraced(root.pid, judge, held, followMs)
                                                : followPolled(root.pid, judge, held, followMs, ownExecutable);
    OwnLaunches::remove(root.pid);
    result.started = true;
    result.traced = root.traced;
    result.application = judge.decision() ? *judge.decision() : judge.conclusion();
    result.gaveUp = result.gaveUp && !judge.decision();
    return result;
}

} // namespace

LearningLaunch::Result LearningLaunch::run(const QStringList& command, const QString& script, int followMs,
                                           Tracing tracing) {
    LaunchSandbox sandbox;
    if (command.isEmpty() || !sandbox.isValid()) {
        return {};
    }
    const ChildPlan plan = planFor(command.first(), command, script, sandbox, tracing == Tracing::WhenAllowed);
    const std::string ownExecutable =
        QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()).toStdString();
    Result result;
    // Tracing belongs to one thread, and so do the events it collects: a thread of the launch's own.
    QThread* thread = QThread::create([&] { result = learn(plan, script, followMs, ownExecutable); });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    delete thread;
    return result;
}

} // namespace platform
