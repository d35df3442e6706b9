// The launcher and the launched program of the launch-latency benchmark, so that a protected launch and its
// unprotected baseline are started and timed the same way, by a program as small as a desktop launcher.
//
//   launch_timer launch TIMEOUT_MS PROGRAM ARG...
//       Forks; the child reads the clock just before it executes PROGRAM. Waits (asleep, as a launcher
//       does, so that no busy CPU speeds the machine up) until the child stops or TIMEOUT_MS pass, prints
//       "PID START_NS STOP_NS MAIN_NS" (-1 for what did not happen) and waits until the child has ended.
//   launch_timer stop|wait
//       As the launched program: reads the clock first thing in main() and hands it to the launcher through
//       descriptor 3, then stops itself (stop: the baseline) or waits to be held or killed (wait).
//
// Only the C library is used, so that it starts as fast as a small C program does.
#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <sys/time.h>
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

void wakeUp(int) {}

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
    const pid_t pid = fork();
    if (pid < 0) {
        return 1;
    }
    if (pid == 0) {
        dup2(report[1], kMainReport);
        fcntl(kMainReport, F_SETFD, 0);
        *start = monotonicNs();
        execv(program[0], program);
        _exit(127);
    }
    // The alarm interrupts the wait, not the launcher (no SA_RESTART).
    struct sigaction alarmAction {};
    alarmAction.sa_handler = wakeUp;
    sigaction(SIGALRM, &alarmAction, nullptr);
    itimerval timeout{};
    timeout.it_value.tv_sec = timeoutMs / 1000;
    timeout.it_value.tv_usec = timeoutMs % 1000 * 1000;
    setitimer(ITIMER_REAL, &timeout, nullptr);
    siginfo_t info{};
    long long stop = -1;
    if (waitid(P_PID, pid, &info, WSTOPPED | WEXITED) == 0 && info.si_code == CLD_STOPPED) {
        stop = monotonicNs();
    }
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    // The program is stopped (or given up on): whatever main() reported came before the stop.
    long long reachedMain = -1;
    if (read(report[0], &reachedMain, sizeof reachedMain) != sizeof reachedMain) {
        reachedMain = -1;
    }
    std::printf("%d %lld %lld %lld\n", static_cast<int>(pid), *start, stop, reachedMain);
    std::fflush(stdout);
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
