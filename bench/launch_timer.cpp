// The launcher and the launched program of the launch-latency benchmark, so that a protected launch and its
// unprotected baseline are started and timed the same way, by a program as small as a desktop launcher.
//
//   launch_timer launch TIMEOUT_MS PROGRAM ARG...
//       Forks; the child reads the clock just before it executes PROGRAM. Waits (napping between looks at its
//       state, so that no busy CPU speeds the machine up) until the child stops or TIMEOUT_MS pass, prints
//       "PID START_NS STOP_NS MAIN_NS" (-1 for what did not happen) and waits until the child has ended.
//   launch_timer stop|wait
//       As the launched program: reads the clock first thing in main() and hands it to the launcher through
//       descriptor 3, then stops itself (stop: the baseline) or waits to be held or killed (wait).
//
// Only the C library is used, so that it starts as fast as a small C program does.
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// Where the launched program's main() hands its clock reading to the launcher.
constexpr int kMainReport = 3;

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The state letter of /proc/PID/stat; 0 when it cannot be read.
char stateOf(const char* statPath) {
    const int fd = open(statPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char text[512];
    const ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0) {
        return 0;
    }
    text[length] = 0;
    const char* close = std::strrchr(text, ')');
    return close != nullptr && close[1] == ' ' ? close[2] : 0;
}

// Whether the child is in a hold cgroup, which is frozen before anything moves in.
bool inHoldCgroup(const char* cgroupPath) {
    const int fd = open(cgroupPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char text[4096];
    const ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    text[length > 0 ? length : 0] = 0;
    return std::strstr(text, "/sentrel-hold.") != nullptr;
}

// When the child was seen held, or -1 after `timeoutMs`. A parent hears at once of a stop signal's stop (the
// child's SIGCHLD ends the nap), but not of a ptrace stop, which the launcher sees by looking at the child's state
// between naps of 0.1 ms: a frozen hold continues the stopped program a moment after its stop, so the stop is
// taken from whichever shows it first; a launch frozen before its stop took effect never shows one.
long long waitForStop(pid_t pid, int timeoutMs, int childSignals) {
    char statPath[64];
    std::snprintf(statPath, sizeof statPath, "/proc/%d/stat", static_cast<int>(pid));
    char cgroupPath[64];
    std::snprintf(cgroupPath, sizeof cgroupPath, "/proc/%d/cgroup", static_cast<int>(pid));
    const long long deadline = monotonicNs() + timeoutMs * 1000000LL;
    const timespec nap{0, 100000};
    pollfd childSignal{childSignals, POLLIN, 0};
    while (monotonicNs() < deadline) {
        siginfo_t info{};
        if (waitid(P_PID, pid, &info, WSTOPPED | WCONTINUED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid &&
            (info.si_code == CLD_STOPPED || info.si_code == CLD_CONTINUED)) {
            return monotonicNs();
        }
        const char state = stateOf(statPath);
        if (state == 'T' || state == 't' || inHoldCgroup(cgroupPath)) {
            return monotonicNs();
        }
        if (state == 0 || state == 'Z') {
            return -1;
        }
        if (ppoll(&childSignal, 1, &nap, nullptr) > 0) {
            signalfd_siginfo read{};
            [[maybe_unused]] const ssize_t length = ::read(childSignals, &read, sizeof read);
        }
    }
    return -1;
}

int launch(int timeoutMs, char** program) {
    // The child's clock reading, handed over without a system call between it and the exec.
    auto* start = static_cast<long long*>(
        mmap(nullptr, sizeof(long long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (start == MAP_FAILED) {
        return 1;
    }
    // A pipe, not a file, so that reporting costs main() one write and no file system work.
    int report[2];
    if (pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0) {
        return 1;
    }
    // SIGCHLD is taken through a descriptor, so that a stop wakes the launcher from its nap.
    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, nullptr);
    const int childSignals = signalfd(-1, &childSignal, SFD_CLOEXEC | SFD_NONBLOCK);
    const pid_t pid = fork();
    if (pid < 0 || childSignals < 0) {
        return 1;
    }
    if (pid == 0) {
        sigprocmask(SIG_UNBLOCK, &childSignal, nullptr);
        dup2(report[1], kMainReport);
        fcntl(kMainReport, F_SETFD, 0);
        *start = monotonicNs();
        execv(program[0], program);
        _exit(127);
    }
    const long long stop = waitForStop(pid, timeoutMs, childSignals);
    // The program is stopped (or given up on): whatever main() reported came before the stop.
    long long reachedMain = -1;
    if (read(report[0], &reachedMain, sizeof reachedMain) != sizeof reachedMain) {
        reachedMain = -1;
    }
    std::printf("%d %lld %lld %lld\n", static_cast<int>(pid), *start, stop, reachedMain);
    std::fflush(stdout);
    siginfo_t info{};
    while (waitid(P_PID, pid, &info, WEXITED) != 0 && errno == EINTR) {
    }
    return 0;
}

int runAsProgram(const char* mode) {
    const long long reached = monotonicNs();
    if (write(kMainReport, &reached, sizeof reached) < 0) {
        // Started without a launcher: nothing to report to.
    }
    if (std::strcmp(mode, "stop") == 0) {
        raise(SIGSTOP);
    }
    for (;;) {
        pause();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "launch") == 0) {
        return launch(std::atoi(argv[2]), argv + 3);
    }
    if (argc == 2) {
        return runAsProgram(argv[1]);
    }
    std::fprintf(stderr, "usage: launch_timer launch TIMEOUT_MS PROGRAM ARG... | launch_timer stop|wait\n");
    return 2;
}
