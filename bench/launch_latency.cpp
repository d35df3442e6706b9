// How fast the workspace watcher holds a watched launch, and what it costs while nothing happens.
//
// For each watcher layer it starts the fixture program (a watched copy) many times and measures the time
// from just before the exec to the moment /proc shows the process stopped, and how often the program had
// reached its main() by then. It then measures the CPU time of the watcher thread and of this process (the
// watcher plus the main thread receiving the notifications) while nothing is launched here, and while
// separate loader processes run an unwatched program at a fixed rate.
//
//   launch_latency [--launches N] [--sweep-launches N] [--idle-seconds S] [--load-seconds S] [--load-rate R]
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
    int loadRate = 1000;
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

// CPU time of the watcher thread, from the scheduler's own count (/proc/self/task/TID/schedstat, in ns),
// which is exact where the tick-based figures of getrusage are not; -1 when it cannot be read.
double watcherThreadMs() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "ExecWatcher") {
            continue;
        }
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly)) {
            return schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
        }
    }
    return -1;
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

// The loader: runs /bin/true `rate` times a second for `seconds`, and writes how many it ran to `report`.
int runLoader(int rate, double seconds, const char* report) {
    const std::string program = "/bin/true";
    const double periodNs = 1e9 / rate;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const double end = monotonicMs() + seconds * 1000;
    long count = 0;
    while (monotonicMs() < end) {
        if (spawn(program, {}) > 0) {
            ++count;
        }
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        next.tv_nsec += static_cast<long>(periodNs);
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    while (waitpid(-1, nullptr, 0) > 0) {
    }
    if (FILE* file = std::fopen(report, "w")) {
        std::fprintf(file, "%ld\n", count);
        std::fclose(file);
    }
    return 0;
}

struct LoadFigures {
    CpuFigures cpu;
    double execsPerSecond = 0;
};

// Unwatched execs from several loader processes: an exec takes milliseconds on a slow machine, so one
// loader alone cannot reach the rate.
LoadFigures measureUnderLoad(LinuxWorkspace& workspace, const Settings& settings, const QString& folder) {
    constexpr int kLoaders = 8;
    const std::string self = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    std::vector<pid_t> loaders;
    std::vector<std::string> reports;
    for (int i = 0; i < kLoaders; ++i) {
        reports.push_back(QFile::encodeName(folder + QStringLiteral("/load-%1").arg(i)).toStdString());
        loaders.push_back(spawn(self, {"--loader", std::to_string(settings.loadRate / kLoaders),
                                       std::to_string(settings.loadSeconds), reports.back()}));
    }
    LoadFigures figures;
    figures.cpu = measureCpu(workspace, settings.loadSeconds);
    long execs = 0;
    for (size_t i = 0; i < loaders.size(); ++i) {
        waitpid(loaders[i], nullptr, 0);
        QFile report(QFile::decodeName(QByteArray::fromStdString(reports[i])));
        if (report.open(QIODevice::ReadOnly)) {
            execs += report.readAll().trimmed().toLong();
        }
    }
    figures.execsPerSecond = execs / settings.loadSeconds;
    processEventsFor(0.5);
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
        } else if (key == QLatin1String("--load-rate")) {
            settings.loadRate = value.toInt();
        }
    }
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--loader") == 0) {
        return runLoader(std::atoi(argv[2]), std::atof(argv[3]), argv[4]);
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
    std::printf("idle window %.0f s, load window %.0f s at %d unwatched execs/s requested\n\n", settings.idleSeconds,
                settings.loadSeconds, settings.loadRate);
    std::printf("%-14s %8s %8s %9s %8s %8s %7s | %-27s | %-35s\n", "", "", "", "", "", "", "", "idle: CPU of one core",
                "unwatched execs: CPU of one core");
    std::printf("%-14s %8s %8s %9s %8s %8s %7s | %8s %8s %9s | %8s %8s %17s\n", "layer", "held", "exec ms", "median ms",
                "p95 ms", "max ms", "main()", "watcher", "process", "launches", "watcher", "process",
                "execs/s achieved");
    for (const LayerRun& run : runs) {
        LinuxWorkspace workspace(WatchOptions{run.layers, std::chrono::milliseconds(2000)});
        workspace.setWatchedApplications({{QFileInfo(program).fileName(), program}});
        workspace.start();
        processEventsFor(0.2);

        const int launches = run.sweepOnly ? settings.sweepLaunches : settings.launches;
        const LatencyFigures latency = measureLatency(program, folder.path(), launches, run.sweepOnly ? 5000 : 2000);
        processEventsFor(0.5);
        const CpuFigures idle = measureCpu(workspace, settings.idleSeconds);
        const LoadFigures load = measureUnderLoad(workspace, settings, folder.path());
        workspace.stop();

        const double mainShare = latency.held ? 100.0 * latency.reachedMain / latency.held : 0;
        std::printf("%-14s %4d/%-3d %8.3f %9.3f %8.3f %8.3f %6.1f%% | %7.3f%% %7.3f%% %9d | %7.2f%% %7.2f%% %17.0f\n",
                    run.name, latency.held, latency.launches, percentile(latency.execMs, 0.5),
                    percentile(latency.ms, 0.5), percentile(latency.ms, 0.95),
                    latency.ms.empty() ? 0.0 : latency.ms.back(), mainShare, idle.watcherShare * 100,
                    idle.processShare * 100, idle.launchesSeen, load.cpu.watcherShare * 100,
                    load.cpu.processShare * 100, load.execsPerSecond);
        std::fflush(stdout);
    }
    std::printf(
        "\nheld: launches seen stopped (state T) / started. Times: from just before the exec to the state T "
        "seen in /proc;\nexec ms: median time the exec itself took (posix_spawn returns when the new program has "
        "replaced the old).\nmain(): share of the held launches whose program had reached main() first.\n"
        "watcher: the watcher thread; process: the watcher and the main thread receiving the notifications.\n"
        "launches: launches of other programs on the machine reported during the idle window.\n");
    return 0;
}
