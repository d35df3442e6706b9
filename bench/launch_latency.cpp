// How fast the workspace watcher holds a watched launch, and what it costs.
//
// For each watcher layer it starts the fixture program (a watched copy) many times and measures the time
// from just before the exec to the moment /proc shows the process stopped, and how often the program had
// reached its main() by then. It then measures the CPU time of the watcher thread and of this process while
// nothing is launched here, with a few hundred other processes on the machine; and, while separate loader
// processes run an unwatched program as fast as the machine allows, the CPU time of the watcher thread and
// of the main thread per unwatched exec, the notifications the main thread got, and the exec rate beside
// the rate without any watcher.
//
//   launch_latency [--launches N] [--sweep-launches N] [--idle-seconds S] [--load-seconds S]
//                  [--idle-processes N]
#include "platform/linux/LinuxWorkspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

using namespace platform;

namespace {

struct Settings {
    int launches = 200;
    int sweepLaunches = 20;
    double idleSeconds = 10;
    double loadSeconds = 5;
    int idleProcesses = 500;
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

// The state letter of /proc/PID/stat, '-' when the process is gone.
char processState(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return '-';
    }
    char buffer[512];
    const ssize_t length = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (length <= 0) {
        return '-';
    }
    buffer[length] = '\0';
    const char* close = std::strrchr(buffer, ')');
    return close && close[1] == ' ' ? close[2] : '?';
}

pid_t spawn(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

void processEventsFor(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

struct LatencyFigures {
    int launches = 0;
    int held = 0;
    int reachedMain = 0;
    std::vector<double> ms;
    // How long the exec itself took: posix_spawn returns once the new program has replaced the old one,
    // the earliest moment anything can tell that the process runs the watched program.
    std::vector<double> execMs;
};

LatencyFigures measureLatency(const QString& program, const QString& folder, int launches, double timeoutMs) {
    LatencyFigures figures;
    const std::string exe = QFile::encodeName(program).toStdString();
    for (int i = 0; i < launches; ++i) {
        const QString marker = folder + QStringLiteral("/main-%1").arg(i);
        const std::string markerPath = QFile::encodeName(marker).toStdString();
        const double start = monotonicMs();
        const pid_t pid = spawn(exe, {markerPath});
        if (pid <= 0) {
            continue;
        }
        figures.execMs.push_back(monotonicMs() - start);
        ++figures.launches;
        double stopped = -1;
        for (double now = start; now - start < timeoutMs; now = monotonicMs()) {
            const char state = processState(pid);
            if (state == 'T') {
                stopped = monotonicMs();
                break;
            }
            if (state == '-') {
                break;
            }
        }
        if (stopped >= 0) {
            ++figures.held;
            figures.ms.push_back(stopped - start);
            figures.reachedMain += QFile::exists(marker) ? 1 : 0;
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        QFile::remove(marker);
        // The notifications of this launch and its end.
        QCoreApplication::processEvents();
    }
    std::sort(figures.ms.begin(), figures.ms.end());
    std::sort(figures.execMs.begin(), figures.execMs.end());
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
        if (const pid_t pid = spawn("/bin/sleep", {"3600"}); pid > 0) {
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
        QObject::connect(&workspace, &Workspace::willLaunch, [&seen](const QVariantMap&) { ++seen; });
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
        const pid_t pid = spawn("/bin/true", {});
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

// Unwatched execs from one loader per core, as fast as the machine allows; `workspace` may be null (the
// rate without any watcher).
StreamFigures measureStream(LinuxWorkspace* workspace, const Settings& settings, const QString& folder) {
    const int loaderCount = std::max(2, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    const std::string self = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    int notifications = 0;
    QObject counter;
    if (workspace) {
        const auto note = [&notifications](const QVariantMap&) {
            ++notifications;
        };
        QObject::connect(workspace, &Workspace::willLaunch, &counter, note);
        QObject::connect(workspace, &Workspace::didTerminate, &counter, note);
    }
    std::vector<pid_t> loaders;
    std::vector<std::string> reports;
    for (int i = 0; i < loaderCount; ++i) {
        reports.push_back(QFile::encodeName(folder + QStringLiteral("/load-%1").arg(i)).toStdString());
        loaders.push_back(spawn(self, {"--loader", std::to_string(settings.loadSeconds), reports.back()}));
    }
    const double watcher0 = watcherThreadMs();
    const double main0 = mainThreadMs();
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
    if (workspace && execs > 0) {
        const double watcher1 = watcherThreadMs();
        figures.watcherUsPerExec = watcher0 >= 0 && watcher1 >= 0 ? (watcher1 - watcher0) * 1000 / execs : -1;
        figures.mainUsPerExec = (mainThreadMs() - main0) * 1000 / execs;
        figures.notificationsPerExec = static_cast<double>(notifications) / execs;
    }
    return figures;
}

struct LayerRun {
    const char* name;
    WatchLayers layers;
    bool sweepOnly;
};

Settings parseSettings(const QStringList& arguments) {
    Settings settings;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& key = arguments[i];
        const QString& value = arguments[i + 1];
        if (key == QLatin1String("--launches")) {
            settings.launches = value.toInt();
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

    QTemporaryDir folder;
    // A name of its own: the watcher also holds programs by name.
    const QString program = folder.path() + QStringLiteral("/guarded-") + QFileInfo(folder.path()).fileName();
    if (!QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), program)) {
        std::fprintf(stderr, "cannot copy the fixture program %s\n", WATCH_FIXTURE_PATH);
        return 1;
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const bool connector = LinuxWorkspace::connectorPermitted();
    std::vector<LayerRun> runs;
    if (connector) {
        runs.push_back({"connector", WatchLayer::Connector, false});
    }
    runs.push_back({"open-watch", WatchLayer::OpenWatch, false});
    runs.push_back({"sweep", WatchLayer::Sweep, true});
    runs.push_back({"all (default)", WatchOptions().layers, false});

    std::printf("launch_latency: %d launches per layer (%d for the sweep alone), uid %d, connector %s\n",
                settings.launches, settings.sweepLaunches, static_cast<int>(getuid()),
                connector ? "permitted" : "not permitted");
    const StreamFigures bare = measureStream(nullptr, settings, folder.path());
    std::printf("idle window %.0f s with %d more processes; stream window %.0f s: %.0f unwatched execs/s "
                "without a watcher\n\n",
                settings.idleSeconds, settings.idleProcesses, settings.loadSeconds, bare.execsPerSecond);
    std::printf("%-14s %8s %8s %9s %8s %8s %7s | %-17s | %s\n", "", "", "", "", "", "", "", "idle: CPU of a core",
                "stream of unwatched execs");
    std::printf("%-14s %8s %8s %9s %8s %8s %7s | %8s %8s | %9s %9s %8s %8s %6s\n", "layer", "held", "exec ms",
                "median ms", "p95 ms", "max ms", "main()", "watcher", "process", "watcher", "main", "notes", "execs/s",
                "rate");
    for (const LayerRun& run : runs) {
        LinuxWorkspace workspace(WatchOptions{run.layers});
        workspace.setWatchedApplications({{QFileInfo(program).fileName(), program}});
        workspace.start();
        processEventsFor(0.2);

        const int launches = run.sweepOnly ? settings.sweepLaunches : settings.launches;
        const LatencyFigures latency = measureLatency(program, folder.path(), launches, run.sweepOnly ? 5000 : 2000);
        const std::vector<pid_t> idlers = startIdleProcesses(settings.idleProcesses);
        processEventsFor(1.0);
        const CpuFigures idle = measureCpu(workspace, settings.idleSeconds);
        endProcesses(idlers);
        const StreamFigures stream = measureStream(&workspace, settings, folder.path());
        workspace.stop();

        const double mainShare = latency.held ? 100.0 * latency.reachedMain / latency.held : 0;
        std::printf("%-14s %4d/%-3d %8.3f %9.3f %8.3f %8.3f %6.1f%% | %7.3f%% %7.3f%% | %6.1f us %6.1f us %8.3f "
                    "%8.0f %5.1f%%\n",
                    run.name, latency.held, latency.launches, percentile(latency.execMs, 0.5),
                    percentile(latency.ms, 0.5), percentile(latency.ms, 0.95),
                    latency.ms.empty() ? 0.0 : latency.ms.back(), mainShare, idle.watcherShare * 100,
                    idle.processShare * 100, stream.watcherUsPerExec, stream.mainUsPerExec, stream.notificationsPerExec,
                    stream.execsPerSecond,
                    bare.execsPerSecond > 0 ? 100.0 * stream.execsPerSecond / bare.execsPerSecond : 0.0);
        std::fflush(stdout);
    }
    std::printf(
        "\nheld: launches seen stopped (state T) / started. Times: from just before the exec to the state T "
        "seen in /proc;\nexec ms: median time the exec itself took (posix_spawn returns when the new program has "
        "replaced the old).\nmain(): share of the held launches whose program had reached main() first.\n"
        "idle: the watcher thread and the whole process while nothing is launched.\n"
        "stream: CPU of the watcher thread and of the main thread per unwatched exec, notifications the main "
        "thread got\nper unwatched exec, and the exec rate achieved as a share of the rate without a watcher.\n");
    return 0;
}
