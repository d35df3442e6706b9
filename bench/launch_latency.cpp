// How fast the workspace watcher holds a watched launch, and what it costs.
//
// Every launch is made by a small launcher (launch_timer) that reads the clock just before it executes the
// program and then sleeps until the program stops, as a desktop launcher would; the program (a copy of
// launch_timer) reads the clock first thing in its main(). The baseline is the same program, unprotected,
// started by the same launcher: it stops itself in main(), so the two are timed between the same points.
//
// For each watcher layer it starts a watched copy of the program many times and measures the time from just
// before the exec until the launcher sees the process stopped, and how often the program had reached its
// main() by then. It then measures the CPU time of the watcher thread and of this process while
// nothing is launched here, with a few hundred other processes on the machine; and, while separate loader
// processes run an unwatched program as fast as the machine allows, the CPU time of the watcher thread and
// of the main thread per unwatched exec, the notifications the main thread got, and the exec rate beside
// the rate without any watcher.
//
//   launch_latency [--launches N] [--sweep-launches N] [--idle-seconds S] [--load-seconds S]
//                  [--idle-processes N]
//
// With --end-to-end it measures the real program instead, as a user meets it: `sentrel` runs with a fresh
// home whose data file protects the program; the program is started at three paces (5 s apart, so that the
// machine idles between launches; once a second; in bursts, the next start as soon as the lock road takes
// it); each lock is ended with Esc in the lock window when there is an X display and xdotool (else the
// program is killed, which ends its lock). At each pace an unprotected copy is first started on the same
// schedule, as the baseline.
//
//   launch_latency --end-to-end [--launches N] [--idle-launches N]
#include "RealSentrel.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/PidFd.h"
#include "platform/linux/TraceHold.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace platform;

namespace {

struct Settings {
    int launches = 200;
    int sweepLaunches = 20;
    double idleSeconds = 30;
    double loadSeconds = 5;
    int idleProcesses = 500;
    int idleLaunches = 30;
};

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double cpuMs(clockid_t clock) {
    timespec used{};
    clock_gettime(clock, &used);
    return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
}

void processEventsFor(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()>& condition, double timeoutMs) {
    for (const double start = monotonicMs(); monotonicMs() - start < timeoutMs;) {
        if (condition()) {
            return true;
        }
        usleep(1000);
    }
    return condition();
}

// One launch made by launch_timer. Times are from just before the exec; negative when not reached.
struct TimedLaunch {
    pid_t launcher = -1;
    pid_t pid = -1;
    double stoppedMs = -1; // until the launcher saw the program stopped
    double mainMs = -1;    // until the program's main() read the clock, when it ran before the stop
};

// Starts `program` through the launcher, in `mode` ("stop": it stops itself in main(); "wait": it waits to be
// held), and waits until the launcher has seen it stop or has given up after `timeoutMs`.
TimedLaunch launchTimed(const QString& program, const char* mode, int timeoutMs) {
    TimedLaunch launch;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return launch;
    }
    launch.launcher = spawnProgram(
        LAUNCH_TIMER_PATH, {"launch", std::to_string(timeoutMs), QFile::encodeName(program).toStdString(), mode},
        pipeEnds[1]);
    close(pipeEnds[1]);
    std::string line;
    pollfd ready{pipeEnds[0], POLLIN, 0};
    for (char c = 0; launch.launcher > 0 && c != '\n' && poll(&ready, 1, timeoutMs + 5000) == 1;) {
        if (read(pipeEnds[0], &c, 1) != 1) {
            break;
        }
        line += c;
    }
    close(pipeEnds[0]);
    int pid = -1;
    long long startNs = 0;
    long long stopNs = -1;
    long long mainNs = -1;
    if (std::sscanf(line.c_str(), "%d %lld %lld %lld", &pid, &startNs, &stopNs, &mainNs) != 4) {
        return launch;
    }
    launch.pid = pid;
    launch.stoppedMs = stopNs >= 0 ? (stopNs - startNs) / 1e6 : -1;
    launch.mainMs = stopNs >= 0 && mainNs >= 0 ? (mainNs - startNs) / 1e6 : -1;
    return launch;
}

// Waits until the launched program has ended, for at most `timeoutMs`, then kills it if need be.
void endTimed(const TimedLaunch& launch, double timeoutMs) {
    if (launch.launcher <= 0) {
        return;
    }
    const pid_t launcher = launch.launcher;
    if (!waitUntil([launcher] { return waitpid(launcher, nullptr, WNOHANG) == launcher; }, timeoutMs)) {
        // Without the program's pid (the launcher did not report) the launcher goes instead.
        kill(launch.pid > 0 ? launch.pid : launcher, SIGKILL);
        waitpid(launcher, nullptr, 0);
    }
}

struct LatencyFigures {
    int launches = 0;
    int stopped = 0;
    int reachedMain = 0;
    std::vector<double> ms;     // until seen stopped
    std::vector<double> mainMs; // until main(), for those that reached it before the stop

    void add(const TimedLaunch& launch) {
        ++launches;
        if (launch.stoppedMs >= 0) {
            ++stopped;
            ms.push_back(launch.stoppedMs);
        }
        if (launch.mainMs >= 0) {
            ++reachedMain;
            mainMs.push_back(launch.mainMs);
        }
    }
    void sort() {
        std::sort(ms.begin(), ms.end());
        std::sort(mainMs.begin(), mainMs.end());
    }
};

// Launches back to back, each killed as soon as it is seen stopped.
LatencyFigures measureLatency(const QString& program, const char* mode, int launches, int timeoutMs) {
    LatencyFigures figures;
    for (int i = 0; i < launches; ++i) {
        const TimedLaunch launch = launchTimed(program, mode, timeoutMs);
        figures.add(launch);
        if (launch.pid > 0) {
            kill(launch.pid, SIGKILL);
        }
        endTimed(launch, 0);
        // The notifications of this launch and its end.
        QCoreApplication::processEvents();
    }
    figures.sort();
    return figures;
}

double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) {
        return 0;
    }
    const auto index = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

struct CpuFigures {
    double watcherShare = 0; // of one core; negative when unknown
    double processShare = 0; // the watcher and the main thread receiving the notifications
    int launchesSeen = 0;
};

// CPU time of one of this process's threads, from the scheduler's own count (/proc/self/task/TID/schedstat,
// in ns), which is exact where the tick-based figures of getrusage are not; -1 when it cannot be read.
double threadMs(const QString& task) {
    QFile schedstat(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
    return schedstat.open(QIODevice::ReadOnly) ? schedstat.readAll().split(' ').value(0).toDouble() / 1e6 : -1;
}

double watcherThreadMs() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "ExecWatcher") {
            return threadMs(task);
        }
    }
    return -1;
}

double mainThreadMs() {
    return threadMs(QString::number(getpid()));
}

// Processes that sit idle, as a desktop session has a few hundred of.
std::vector<pid_t> startIdleProcesses(int count) {
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        if (const pid_t pid = spawnProgram("/bin/sleep", {"3600"}); pid > 0) {
            pids.push_back(pid);
        }
    }
    return pids;
}

void endProcesses(const std::vector<pid_t>& pids) {
    for (const pid_t pid : pids) {
        kill(pid, SIGKILL);
    }
    for (const pid_t pid : pids) {
        waitpid(pid, nullptr, 0);
    }
}

// CPU time of this process over a window in which the main thread only receives notifications.
CpuFigures measureCpu(LinuxWorkspace& workspace, double seconds) {
    int seen = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&workspace, &Workspace::willLaunch, [&seen](const ApplicationLaunch&) { ++seen; });
    const double wall0 = monotonicMs();
    const double process0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double watcher0 = watcherThreadMs();
    processEventsFor(seconds);
    const double watcher1 = watcherThreadMs();
    const double wall = monotonicMs() - wall0;
    CpuFigures figures;
    figures.processShare = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process0) / wall;
    figures.watcherShare = watcher0 >= 0 && watcher1 >= 0 ? (watcher1 - watcher0) / wall : -1;
    figures.launchesSeen = seen;
    QObject::disconnect(counting);
    return figures;
}

// The loader: runs /bin/true as fast as it can for `seconds`, and writes how many it ran to `report`.
int runLoader(double seconds, const char* report) {
    const double end = monotonicMs() + seconds * 1000;
    long count = 0;
    while (monotonicMs() < end) {
        const pid_t pid = spawnProgram("/bin/true", {});
        if (pid > 0) {
            waitpid(pid, nullptr, 0);
            ++count;
        }
    }
    if (FILE* file = std::fopen(report, "w")) {
        std::fprintf(file, "%ld\n", count);
        std::fclose(file);
    }
    return 0;
}

struct StreamFigures {
    double execsPerSecond = 0;
    double watcherUsPerExec = -1;
    double mainUsPerExec = -1;
    double notificationsPerExec = 0;
};

// Processes started on the whole machine since it booted (/proc/stat): what the watcher sees is every
// start on the machine, the loaders' and any other's.
long processesStarted() {
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : stat.readAll().split('\n')) {
        if (line.startsWith("processes ")) {
            return line.mid(10).trimmed().toLong();
        }
    }
    return 0;
}

// Unwatched execs from one loader per core, as fast as the machine allows; `workspace` may be null (the
// rate without any watcher). The costs are per process started on the machine meanwhile.
StreamFigures measureStream(LinuxWorkspace* workspace, const Settings& settings, const QString& folder) {
    const int loaderCount = std::max(2, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    const std::string self = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    int notifications = 0;
    QObject counter;
    if (workspace) {
        const auto note = [&notifications](const ApplicationLaunch&) {
            ++notifications;
        };
        QObject::connect(workspace, &Workspace::willLaunch, &counter, note);
        QObject::connect(workspace, &Workspace::didTerminate, &counter, note);
    }
    std::vector<pid_t> loaders;
    std::vector<std::string> reports;
    for (int i = 0; i < loaderCount; ++i) {
        reports.push_back(QFile::encodeName(folder + QStringLiteral("/load-%1").arg(i)).toStdString());
        loaders.push_back(spawnProgram(self, {"--loader", std::to_string(settings.loadSeconds), reports.back()}));
    }
    const double watcher0 = watcherThreadMs();
    const double main0 = mainThreadMs();
    const long started0 = processesStarted();
    processEventsFor(settings.loadSeconds);
    long execs = 0;
    for (size_t i = 0; i < loaders.size(); ++i) {
        waitpid(loaders[i], nullptr, 0);
        QFile report(QFile::decodeName(QByteArray::fromStdString(reports[i])));
        if (report.open(QIODevice::ReadOnly)) {
            execs += report.readAll().trimmed().toLong();
        }
    }
    processEventsFor(0.3);
    StreamFigures figures;
    figures.execsPerSecond = execs / settings.loadSeconds;
    const long started = std::max(processesStarted() - started0, execs);
    if (workspace && started > 0) {
        const double watcher1 = watcherThreadMs();
        figures.watcherUsPerExec = watcher0 >= 0 && watcher1 >= 0 ? (watcher1 - watcher0) * 1000 / started : -1;
        figures.mainUsPerExec = (mainThreadMs() - main0) * 1000 / started;
        figures.notificationsPerExec = static_cast<double>(notifications) / started;
    }
    return figures;
}

struct Pace {
    const char* name;
    int gapMs; // from the end of one launch to the next start
    int launches;
};

// Launches on the schedule of `pace`, the same whether `program` is protected or not: each is given 300 ms
// once seen stopped (the lock window comes up meanwhile), then ended with Esc in the lock window when
// `escape` (else killed), and the next starts `pace.gapMs` after it ended, but at least 500 ms after, as the
// lock road settles for a moment after a lock before it takes the next.
LatencyFigures pacedLaunches(const QString& program, const char* mode, const Pace& pace, bool escape) {
    LatencyFigures figures;
    for (int i = 0; i < pace.launches; ++i) {
        const TimedLaunch launch = launchTimed(program, mode, 3000);
        figures.add(launch);
        usleep(300000);
        if (escape) {
            const pid_t xdotool = spawnProgram("/usr/bin/xdotool", {"key", "Escape"});
            waitpid(xdotool, nullptr, 0);
        }
        if (launch.pid > 0 && (!escape || launch.stoppedMs < 0 || std::strcmp(mode, "stop") == 0)) {
            kill(launch.pid, SIGKILL);
        }
        endTimed(launch, 3000);
        usleep(static_cast<useconds_t>(std::max(pace.gapMs, 500)) * 1000);
    }
    figures.sort();
    return figures;
}

void printLatencyRow(const char* pace, const char* program, const LatencyFigures& figures) {
    char mainMs[32] = "-";
    if (!figures.mainMs.empty()) {
        std::snprintf(mainMs, sizeof mainMs, "%.3f", percentile(figures.mainMs, 0.5));
    }
    std::printf("%-20s %-12s %4d/%-3d %9.3f %8.3f %8.3f %6.1f%% %9s\n", pace, program, figures.stopped,
                figures.launches, percentile(figures.ms, 0.5), percentile(figures.ms, 0.95),
                figures.ms.empty() ? 0.0 : figures.ms.back(),
                figures.stopped ? 100.0 * figures.reachedMain / figures.stopped : 0.0, mainMs);
    std::fflush(stdout);
}

QString copyOfProgram(const QString& folder, const QString& name) {
    const QString copy = folder + '/' + name + '-' + QFileInfo(folder).fileName();
    if (!QFile::copy(QStringLiteral(LAUNCH_TIMER_PATH), copy)) {
        std::fprintf(stderr, "cannot copy the launched program %s\n", LAUNCH_TIMER_PATH);
        return {};
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return copy;
}

int runEndToEnd(const Settings& settings) {
    QTemporaryDir folder;
    // Names of their own: the watcher also holds programs by name.
    const QString program = copyOfProgram(folder.path(), QStringLiteral("guarded"));
    const QString unprotected = copyOfProgram(folder.path(), QStringLiteral("free"));
    if (program.isEmpty() || unprotected.isEmpty()) {
        return 1;
    }
    const bool escape = qEnvironmentVariableIsSet("DISPLAY") && QFile::exists(QStringLiteral("/usr/bin/xdotool"));
    RealSentrel sentrel(folder.path(), program);
    // Start-up goes on after the instance is claimed: the data file, then watching.
    if (!sentrel.start(1500)) {
        std::fprintf(stderr, "sentrel did not start\n");
        return 1;
    }
    std::printf("launch_latency --end-to-end: the real sentrel, uid %d, %s; locks ended by %s\n\n",
                static_cast<int>(getuid()), qEnvironmentVariableIsSet("DISPLAY") ? "X display" : "offscreen",
                escape ? "Esc in the lock window" : "killing the program");
    std::printf("%-20s %-12s %8s %9s %8s %8s %7s %9s\n", "pace", "program", "stopped", "median ms", "p95 ms", "max ms",
                "main()", "main() ms");
    const Pace paces[] = {{"5 s apart (idle)", 5000, settings.idleLaunches},
                          {"one launch a second", 1000, settings.launches},
                          {"bursts", 0, settings.launches}};
    for (const Pace& pace : paces) {
        printLatencyRow(pace.name, "unprotected", pacedLaunches(unprotected, "stop", pace, escape));
        printLatencyRow(pace.name, "protected", pacedLaunches(program, "wait", pace, escape));
    }
    std::printf("\nBoth rows of a pace are started by the same launcher on the same schedule; the unprotected program "
                "stops itself\nin main(). stopped: launches the launcher saw stopped / started; times from just before "
                "the exec until the launcher,\nasleep meanwhile, saw the stop; main(): share of the stopped launches "
                "whose program had reached main() first;\nmain() ms: their median time until main() read the clock.\n");
    return 0;
}

struct LayerRun {
    const char* name;
    WatchLayers layers;
    bool sweepOnly;
    bool traced = true; // held in a ptrace stop where this machine allows it, else with a stop signal
};

Settings parseSettings(const QStringList& arguments) {
    Settings settings;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--end-to-end")) {
            --i; // a flag without a value
            continue;
        }
        const QString& key = arguments[i];
        const QString& value = arguments[i + 1];
        if (key == QLatin1String("--launches")) {
            settings.launches = value.toInt();
        } else if (key == QLatin1String("--idle-launches")) {
            settings.idleLaunches = value.toInt();
        } else if (key == QLatin1String("--sweep-launches")) {
            settings.sweepLaunches = value.toInt();
        } else if (key == QLatin1String("--idle-seconds")) {
            settings.idleSeconds = value.toDouble();
        } else if (key == QLatin1String("--load-seconds")) {
            settings.loadSeconds = value.toDouble();
        } else if (key == QLatin1String("--idle-processes")) {
            settings.idleProcesses = value.toInt();
        }
    }
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--loader") == 0) {
        return runLoader(std::atof(argv[2]), argv[3]);
    }
    QCoreApplication app(argc, argv);
    const Settings settings = parseSettings(app.arguments());
    if (app.arguments().contains(QStringLiteral("--end-to-end"))) {
        return runEndToEnd(settings);
    }

    QTemporaryDir folder;
    const QString program = copyOfProgram(folder.path(), QStringLiteral("guarded"));
    if (program.isEmpty()) {
        return 1;
    }

    const bool connector = LinuxWorkspace::connectorPermitted();
    std::vector<LayerRun> runs;
    if (connector) {
        runs.push_back({"connector", WatchLayer::Connector, false});
    }
    runs.push_back({"open-watch", WatchLayer::OpenWatch, false});
    runs.push_back({"sweep", WatchLayer::Sweep, true});
    runs.push_back({"all (default)", WatchOptions().layers, false});
    // The hold of earlier versions, a stop signal (kept by a freeze or the stop guard), for comparison.
    runs.push_back({"all, stop hold", WatchOptions().layers, false, false});

    std::printf("launch_latency: %d launches per layer (%d for the sweep alone), uid %d, connector %s\n",
                settings.launches, settings.sweepLaunches, static_cast<int>(getuid()),
                connector ? "permitted" : "not permitted");
    std::printf("idle window %.0f s with %d more processes; stream window %.0f s\n", settings.idleSeconds,
                settings.idleProcesses, settings.loadSeconds);
    // The same program and launcher, back to back as below, before any watcher runs.
    const LatencyFigures unprotected = measureLatency(program, "stop", settings.launches, 2000);
    std::printf("unprotected (stops itself in main()): median %.3f ms, p95 %.3f ms, main() read the clock at "
                "%.3f ms (median)\n\n",
                percentile(unprotected.ms, 0.5), percentile(unprotected.ms, 0.95), percentile(unprotected.mainMs, 0.5));
    std::printf("%-14s %8s %9s %8s %8s %7s | %-17s | %s\n", "", "", "", "", "", "", "idle: CPU of a core",
                "stream of unwatched execs");
    std::printf("%-14s %8s %9s %8s %8s %7s | %8s %8s | %9s %9s %8s %8s %6s\n", "layer", "held", "median ms", "p95 ms",
                "max ms", "main()", "watcher", "process", "watcher", "main", "notes", "execs/s", "rate");
    for (const LayerRun& run : runs) {
        // The rate without a watcher is taken right before each layer's, as the machine's own rate drifts.
        const StreamFigures bare = measureStream(nullptr, settings, folder.path());
        TraceHold::setEnabled(run.traced);
        LinuxWorkspace workspace(WatchOptions{run.layers});
        workspace.setWatchedApplications({{QFileInfo(program).fileName(), program}});
        workspace.start();
        processEventsFor(0.2);

        const int launches = run.sweepOnly ? settings.sweepLaunches : settings.launches;
        const LatencyFigures latency = measureLatency(program, "wait", launches, run.sweepOnly ? 5000 : 2000);
        const std::vector<pid_t> idlers = startIdleProcesses(settings.idleProcesses);
        processEventsFor(1.0);
        const CpuFigures idle = measureCpu(workspace, settings.idleSeconds);
        endProcesses(idlers);
        const StreamFigures stream = measureStream(&workspace, settings, folder.path());
        workspace.stop();

        const double mainShare = latency.stopped ? 100.0 * latency.reachedMain / latency.stopped : 0;
        std::printf("%-14s %4d/%-3d %9.3f %8.3f %8.3f %6.1f%% | %7.3f%% %7.3f%% | %6.1f us %6.1f us %8.3f "
                    "%8.0f %5.1f%%\n",
                    run.name, latency.stopped, latency.launches, percentile(latency.ms, 0.5),
                    percentile(latency.ms, 0.95), latency.ms.empty() ? 0.0 : latency.ms.back(), mainShare,
                    idle.watcherShare * 100, idle.processShare * 100, stream.watcherUsPerExec, stream.mainUsPerExec,
                    stream.notificationsPerExec, stream.execsPerSecond,
                    bare.execsPerSecond > 0 ? 100.0 * stream.execsPerSecond / bare.execsPerSecond : 0.0);
        std::fflush(stdout);
    }
    std::printf(
        "\nheld: launches the launcher saw stopped / started. Times: from just before the exec until the launcher "
        "saw the stop;\nmain(): share of the held launches whose program had reached main() first.\n"
        "idle: the watcher thread and the whole process while nothing is launched.\n"
        "stream: CPU of the watcher thread and of the main thread per unwatched exec, notifications the main "
        "thread got\nper unwatched exec, and the exec rate achieved as a share of the rate without a watcher measured "
        "just before.\n");
    return 0;
}
