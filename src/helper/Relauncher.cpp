#include "Relauncher.h"

#include "core/Intervals.h"
#include "helper/MainProgramObserver.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace kestrix {
namespace Relauncher {

QList<platform::ProcessInfo> runningApp;
MainProgramObserver* n = nullptr;

namespace {

const QString kTerminated = QStringLiteral("terminated");

struct State {
    std::optional<Config> config;
    qint64 launchedPid = 0; // our last launch, until an instance is watched
    int lookUpsLeft = 0;
    int restartDelayMs = 0; // the next back-off pause; 0 before the first
    QElapsedTimer watchedSince;
    QPointer<QTimer> timer; // the pending look-up or launch
    std::function<void()> pending;
};

State& state() {
    static State instance;
    return instance;
}

const Config& config() {
    State& s = state();
    if (!s.config) {
        s.config = defaultConfig();
    }
    return *s.config;
}

// Waits with the event loop running, as the helper has nothing else to do meanwhile.
void runLater(int ms, std::function<void()> step) {
    State& s = state();
    if (!s.timer) {
        s.timer = new QTimer(QCoreApplication::instance());
        s.timer->setSingleShot(true);
        QObject::connect(s.timer, &QTimer::timeout, [] {
            if (std::function<void()> next = std::exchange(state().pending, nullptr)) {
                next();
            }
        });
    }
    s.pending = std::move(step);
    s.timer->start(ms);
}

void cancelPending() {
    State& s = state();
    s.pending = nullptr;
    if (s.timer) {
        s.timer->stop();
    }
}

qint64 ownUid() {
    const std::optional<platform::ProcessInfo> self =
        platform::Services::processTable().process(QCoreApplication::applicationPid());
    return self ? self->uid : -1;
}

// The user's running instances of the main program's executable, the one we launched last first.
QList<platform::ProcessInfo> lookUpMainApp() {
    QList<platform::ProcessInfo> found;
    const QString program = QFileInfo(config().mainProgram).canonicalFilePath();
    if (program.isEmpty()) {
        return found;
    }
    const qint64 uid = ownUid();
    for (const platform::ProcessInfo& info : platform::Services::processTable().processes()) {
        if (info.path == program && (uid < 0 || info.uid == uid) && info.state != 'Z') {
            found.append(info);
        }
    }
    const qint64 launched = state().launchedPid;
    std::stable_partition(found.begin(), found.end(),
                          [launched](const platform::ProcessInfo& info) { return info.pid == launched; });
    return found;
}

void replaceObserver(MainProgramObserver* observer) {
    if (n) {
        n->removeObserver(kTerminated);
        // We may be inside its own change event.
        n->deleteLater();
    }
    n = observer;
}

void watch(qint64 pid) {
    State& s = state();
    s.launchedPid = 0;
    replaceObserver(new MainProgramObserver(pid, QCoreApplication::instance()));
    s.watchedSince.start();
    n->addObserver(kTerminated);
}

bool watchFirstListed() {
    runningApp = lookUpMainApp();
    if (runningApp.isEmpty()) {
        return false;
    }
    watch(runningApp.first().pid);
    return true;
}

void becomeIdle() {
    cancelPending();
    replaceObserver(nullptr);
    state().launchedPid = 0;
}

int nextRestartDelay() {
    State& s = state();
    const Intervals& intervals = Intervals::current();
    const int delay = s.restartDelayMs > 0 ? s.restartDelayMs : intervals.firstRestartDelayMs;
    s.restartDelayMs = static_cast<int>(std::min<qint64>(2 * qint64(delay), intervals.maxRestartDelayMs));
    return delay;
}

// Our last launch still exists but does not run the main program yet.
bool launchStillStarting() {
    const qint64 pid = state().launchedPid;
    if (pid <= 0) {
        return false;
    }
    const std::optional<platform::ProcessInfo> info = platform::Services::processTable().process(pid);
    return info && info->state != 'Z';
}

void lookUp();

void lookUpLater() {
    State& s = state();
    if (s.lookUpsLeft <= 0) {
        becomeIdle();
        return;
    }
    --s.lookUpsLeft;
    // A launch that ended before it was seen running counts as one that could not stay up.
    runLater(launchStillStarting() ? Intervals::current().lookUpDelayMs : nextRestartDelay(), lookUp);
}

// One look-up: watch the running main program, or launch it when it is not running and no launch of ours
// is still starting, so one start is watched rather than started again.
void lookUp() {
    if (watchFirstListed()) {
        return;
    }
    if (!launchStillStarting()) {
        if (!launchMainApp()) {
            becomeIdle();
            return;
        }
        if (watchFirstListed()) {
            return;
        }
    }
    lookUpLater();
}

} // namespace

Config defaultConfig() {
    Config defaults;
    defaults.mainProgram = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("sentrel"));
    return defaults;
}

void setConfig(const Config& config) {
    state().config = config;
}

void initialiseObserver() {
    cancelPending();
    state().lookUpsLeft = config().lookUpAttempts;
    lookUp();
}

bool launchMainApp() {
    // Started directly, never through a shell, and detached so that it outlives the helper. There is no
    // launch option here that hides the other applications.
    qint64 pid = 0;
    const QString& program = config().mainProgram;
    if (program.isEmpty() || !QProcess::startDetached(program, {}, QDir::rootPath(), &pid) || pid <= 0) {
        return false;
    }
    state().launchedPid = pid;
    return true;
}

void mainAppTerminated() {
    State& s = state();
    replaceObserver(nullptr);
    const bool stayedUp = s.watchedSince.isValid() && s.watchedSince.elapsed() >= Intervals::current().stableUptimeMs;
    if (stayedUp) {
        s.restartDelayMs = 0;
    }
    runLater(stayedUp ? 0 : nextRestartDelay(), initialiseObserver);
}

void reset() {
    becomeIdle();
    State& s = state();
    s.restartDelayMs = 0;
    s.watchedSince.invalidate();
    s.config.reset();
    runningApp.clear();
}

} // namespace Relauncher
} // namespace kestrix
