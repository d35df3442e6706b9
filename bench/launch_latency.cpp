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
//
// With --end-to-end it measures the real program instead, as a user meets it: `sentrel` runs with a fresh
// home whose data file protects the fixture program; the fixture is started the way a launcher starts a
// program, once a second and then in bursts (the next start as soon as the previous lock has ended); each
// lock is ended with Esc in the lock window when there is an X display and xdotool (else the program is
// killed, which ends its lock). Beside the figures it prints the time the same program takes from its exec
// to its own main() when it is not protected.
//
//   launch_latency --end-to-end [--launches N]
#include "core/DataFile.h"
#include "core/PasswordVerifier.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/PidFd.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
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
    double idleSeconds = 30;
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

// Starts the program with `marker` as its argument and waits until it is held (/proc shows it stopped, or
// its hold has frozen it), for at most
// `timeoutMs`; adds the launch to the figures. The started pid, or -1.
pid_t launchAndTimeHold(const std::string& exe, const QString& marker, double timeoutMs, LatencyFigures& figures) {
    const double start = monotonicMs();
    const pid_t pid = spawn(exe, {QFile::encodeName(marker).toStdString()});
    if (pid <= 0) {
        return -1;
    }
    figures.execMs.push_back(monotonicMs() - start);
    ++figures.launches;
    for (double now = start; now - start < timeoutMs; now = monotonicMs()) {
        const char state = processState(pid);
        if (state == 'T' || (state != '-' && platform::isHeld(pid))) {
            ++figures.held;
            figures.ms.push_back(monotonicMs() - start);
            figures.reachedMain += QFile::exists(marker) ? 1 : 0;
            break;
        }
        if (state == '-') {
            break;
        }
    }
    return pid;
}

LatencyFigures measureLatency(const QString& program, const QString& folder, int launches, double timeoutMs) {
    LatencyFigures figures;
    const std::string exe = QFile::encodeName(program).toStdString();
    for (int i = 0; i < launches; ++i) {
        const QString marker = folder + QStringLiteral("/main-%1").arg(i);
        const pid_t pid = launchAndTimeHold(exe, marker, timeoutMs, figures);
        if (pid <= 0) {
            continue;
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

// The real program, started with a home of its own that protects `program`.
class RealSentrel {
public:
    RealSentrel(const QString& home, const QString& program) : m_home(home) {
        const QString config = home + QStringLiteral("/.config");
        QDir().mkpath(config);
        QDir().mkpath(home + QStringLiteral("/.local/share"));
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString name = QFileInfo(program).fileName();
        QFile data(config + '/' + DataFile::fileName(platform::Services::systemInfo().serialNumber()));
        if (data.open(QIODevice::WriteOnly)) {
            data.write(DataFile::format({{name, program, name}}, QString(), PasswordVerifier::make("bench")));
        }
    }
    ~RealSentrel() { stop(); }

    bool start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home);
        env.insert("XDG_CONFIG_HOME", m_home + "/.config");
        env.insert("XDG_DATA_HOME", m_home + "/.local/share");
        env.insert("XDG_RUNTIME_DIR", runtime());
        env.insert("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime() + "/no-bus");
        std::vector<std::string> texts;
        for (const QString& entry : env.toStringList()) {
            texts.push_back(entry.toStdString());
        }
        std::vector<char*> envp;
        for (std::string& text : texts) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);
        char* const argv[] = {const_cast<char*>(SENTREL_EXECUTABLE), nullptr};
        if (posix_spawn(&m_pid, SENTREL_EXECUTABLE, nullptr, nullptr, argv, envp.data()) != 0) {
            return false;
        }
        for (int i = 0; i < 1000 && !QFile::exists(runtime() + "/sentrel/instance"); ++i) {
            usleep(10000);
        }
        // Start-up goes on after the instance is claimed: the data file, then watching.
        usleep(1500000);
        return processState(m_pid) != '-';
    }
    void stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    QString runtime() const { return m_home + QStringLiteral("/run"); }

    QString m_home;
    pid_t m_pid = -1;
};

bool waitUntil(const std::function<bool()>& condition, double timeoutMs) {
    for (const double start = monotonicMs(); monotonicMs() - start < timeoutMs;) {
        if (condition()) {
            return true;
        }
        usleep(1000);
    }
    return condition();
}

// From just before the exec until the program's main() has written its marker, unprotected.
std::vector<double> execToMain(const QString& program, const QString& folder, int launches) {
    std::vector<double> ms;
    for (int i = 0; i < launches; ++i) {
        const QString marker = folder + QStringLiteral("/free-%1").arg(i);
        const std::string markerPath = QFile::encodeName(marker).toStdString();
        const double start = monotonicMs();
        const pid_t pid = spawn(QFile::encodeName(program).toStdString(), {markerPath});
        double reached = -1;
        for (double now = start; pid > 0 && now - start < 2000; now = monotonicMs()) {
            if (access(markerPath.c_str(), F_OK) == 0) {
                reached = now;
                break;
            }
        }
        if (reached >= 0) {
            ms.push_back(reached - start);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        QFile::remove(marker);
        usleep(20000);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

// Launches of the protected program against the real Sentrel; `pauseMs` between the end of one lock and
// the next start (one launch a second, or a burst).
LatencyFigures lockedLaunches(const QString& program, const QString& folder, int launches, int pauseMs, bool escape) {
    LatencyFigures figures;
    const std::string exe = QFile::encodeName(program).toStdString();
    for (int i = 0; i < launches; ++i) {
        const QString marker = folder + QStringLiteral("/locked-%1").arg(i);
        const pid_t pid = launchAndTimeHold(exe, marker, 3000, figures);
        if (pid <= 0) {
            continue;
        }
        // The lock window comes up on the main thread a moment later; Esc there ends the lock.
        if (escape) {
            usleep(300000);
            const pid_t xdotool = spawn("/usr/bin/xdotool", {"key", "Escape"});
            waitpid(xdotool, nullptr, 0);
        } else {
            kill(pid, SIGKILL);
        }
        if (!waitUntil([pid] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 3000)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        QFile::remove(marker);
        // The lock road settles for a moment after a lock before it takes the next.
        usleep(static_cast<useconds_t>(std::max(pauseMs, 500)) * 1000);
    }
    std::sort(figures.ms.begin(), figures.ms.end());
    return figures;
}

int runEndToEnd(const Settings& settings) {
    QTemporaryDir folder;
    const QString stem = QFileInfo(folder.path()).fileName();
    const QString program = folder.path() + QStringLiteral("/guarded-") + stem;
    const QString unprotected = folder.path() + QStringLiteral("/free-") + stem;
    for (const QString& copy : {program, unprotected}) {
        if (!QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), copy)) {
            std::fprintf(stderr, "cannot copy the fixture program %s\n", WATCH_FIXTURE_PATH);
            return 1;
        }
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const bool escape = qEnvironmentVariableIsSet("DISPLAY") && QFile::exists(QStringLiteral("/usr/bin/xdotool"));
    RealSentrel sentrel(folder.path(), program);
    if (!sentrel.start()) {
        std::fprintf(stderr, "sentrel did not start\n");
        return 1;
    }
    const std::vector<double> bare = execToMain(unprotected, folder.path(), settings.launches);
    std::printf("launch_latency --end-to-end: the real sentrel, uid %d, %s; locks ended by %s\n",
                static_cast<int>(getuid()), qEnvironmentVariableIsSet("DISPLAY") ? "X display" : "offscreen",
                escape ? "Esc in the lock window" : "killing the program");
    std::printf("unprotected exec to main(): median %.3f ms, p95 %.3f ms (%zu launches)\n\n", percentile(bare, 0.5),
                percentile(bare, 0.95), bare.size());
    std::printf("%-22s %8s %9s %8s %8s %7s\n", "pace", "held", "median ms", "p95 ms", "max ms", "main()");
    const struct {
        const char* name;
        int pauseMs;
    } paces[] = {{"one launch a second", 1000}, {"bursts", 0}};
    for (const auto& pace : paces) {
        const LatencyFigures figures = lockedLaunches(program, folder.path(), settings.launches, pace.pauseMs, escape);
        std::printf("%-22s %4d/%-3d %9.3f %8.3f %8.3f %6.1f%%\n", pace.name, figures.held, figures.launches,
                    percentile(figures.ms, 0.5), percentile(figures.ms, 0.95),
                    figures.ms.empty() ? 0.0 : figures.ms.back(),
                    figures.held ? 100.0 * figures.reachedMain / figures.held : 0.0);
        std::fflush(stdout);
    }
    std::printf("\nheld: launches seen stopped / started; times from just before the exec to the state T seen "
                "in /proc;\nmain(): share of the held launches whose program had reached main() first.\n");
    return 0;
}

struct LayerRun {
    const char* name;
    WatchLayers layers;
    bool sweepOnly;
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
    std::printf("idle window %.0f s with %d more processes; stream window %.0f s\n\n", settings.idleSeconds,
                settings.idleProcesses, settings.loadSeconds);
    std::printf("%-14s %8s %8s %9s %8s %8s %7s | %-17s | %s\n", "", "", "", "", "", "", "", "idle: CPU of a core",
                "stream of unwatched execs");
    std::printf("%-14s %8s %8s %9s %8s %8s %7s | %8s %8s | %9s %9s %8s %8s %6s\n", "layer", "held", "exec ms",
                "median ms", "p95 ms", "max ms", "main()", "watcher", "process", "watcher", "main", "notes", "execs/s",
                "rate");
    for (const LayerRun& run : runs) {
        // The rate without a watcher is taken right before each layer's, as the machine's own rate drifts.
        const StreamFigures bare = measureStream(nullptr, settings, folder.path());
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
        "thread got\nper unwatched exec, and the exec rate achieved as a share of the rate without a watcher measured "
        "just before.\n");
    return 0;
}
