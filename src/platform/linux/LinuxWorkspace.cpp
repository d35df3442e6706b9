#include "LinuxWorkspace.h"

#include "platform/linux/ExecWatcher.h"
#include "platform/linux/FreezeCgroup.h"
#include "platform/linux/WatchList.h"

#include <QSocketNotifier>

#include <cerrno>
#include <optional>
#include <utility>

#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {
namespace {

unsigned watcherLayers(WatchLayers layers) {
    unsigned bits = 0;
    bits |= layers.testFlag(WatchLayer::Connector) ? ExecWatcher::Connector : 0u;
    bits |= layers.testFlag(WatchLayer::OpenWatch) ? ExecWatcher::OpenWatch : 0u;
    bits |= layers.testFlag(WatchLayer::Sweep) ? ExecWatcher::Sweep : 0u;
    return bits;
}

WatchLayers workspaceLayers(unsigned bits) {
    WatchLayers layers;
    layers.setFlag(WatchLayer::Connector, (bits & ExecWatcher::Connector) != 0);
    layers.setFlag(WatchLayer::OpenWatch, (bits & ExecWatcher::OpenWatch) != 0);
    layers.setFlag(WatchLayer::Sweep, (bits & ExecWatcher::Sweep) != 0);
    return layers;
}

} // namespace

LinuxWorkspace::LinuxWorkspace(QObject* parent) : LinuxWorkspace(WatchOptions(), parent) {}

LinuxWorkspace::LinuxWorkspace(const WatchOptions& options, QObject* parent) : Workspace(parent), m_options(options) {
    openWake();
    m_watcher = std::make_unique<ExecWatcher>([this](ExecWatcher::Event&& event) {
        if (event.launch.held && event.launch.process) {
            const std::lock_guard lock(m_heldMutex);
            m_heldInFlight[event.launch.pid] = event.launch.process;
        }
        hand(Found{event.kind == ExecWatcher::Event::Kind::Launch, std::move(event.launch)});
    });
    m_watcher->onWatchingChanged([this] { handWatchingChanged(); });
}

LinuxWorkspace::~LinuxWorkspace() {
    stop();
    m_watcher.reset(); // its thread writes to m_wake until it ends
}

// Made again at start() when no descriptor was left when this was made.
bool LinuxWorkspace::openWake() {
    if (m_wake) {
        return true;
    }
    m_wake.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_wake) {
        return false;
    }
    m_wakeNotifier = std::make_unique<QSocketNotifier>(m_wake.get(), QSocketNotifier::Read);
    connect(m_wakeNotifier.get(), &QSocketNotifier::activated, this, [this] {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t got = ::read(m_wake.get(), &count, sizeof count);
        deliverHanded();
    });
    return true;
}

void LinuxWorkspace::hand(Found found) {
    {
        const std::lock_guard lock(m_handedMutex);
        m_handed.push_back(std::move(found));
    }
    wake();
}

void LinuxWorkspace::handWatchingChanged() {
    {
        const std::lock_guard lock(m_handedMutex);
        m_watchingChanged = true;
    }
    wake();
}

void LinuxWorkspace::wake() {
    const quint64 one = 1;
    ssize_t written = 0;
    do {
        written = ::write(m_wake.get(), &one, sizeof one);
    } while (written < 0 && errno == EINTR);
}

void LinuxWorkspace::deliverHanded() {
    for (;;) {
        std::optional<Found> found;
        bool watching = false;
        {
            const std::lock_guard lock(m_handedMutex);
            if (!m_handed.empty()) {
                found = std::move(m_handed.front());
                m_handed.pop_front();
            } else {
                watching = std::exchange(m_watchingChanged, false);
            }
        }
        if (found) {
            // A receiver may run an event loop of its own, which delivers the next ones meanwhile.
            deliver(*found);
        } else {
            if (watching && m_running) {
                emit watchingChanged();
            }
            return;
        }
    }
}

bool LinuxWorkspace::connectorPermitted() {
    return ExecWatcher::connectorPermitted();
}

void LinuxWorkspace::setWatchedApplications(const QList<WatchedApplication>& apps) {
    m_watcher->setWatchList(WatchList::from(apps));
}

void LinuxWorkspace::start() {
    if (isRunning()) {
        return;
    }
    stop(); // a watcher that gave up
    if (!openWake()) {
        return; // nothing it found could reach this thread: not running, and a later start() tries again
    }
    // What an earlier run held and could not settle is found by the watcher; the hold cgroups it left
    // empty go.
    FreezeCgroup::removeLeftovers();
    m_activeLayers = workspaceLayers(
        m_watcher->start(watcherLayers(m_options.layers), m_options.sweepInterval, m_options.restartWindow));
    // With no layer nothing watches: the service is not running, and a later start() tries again.
    m_running = m_activeLayers != WatchLayers();
}

bool LinuxWorkspace::isRunning() const {
    return m_running && m_watcher->isWatching();
}

QStringList LinuxWorkspace::unwatchedApplications() const {
    const std::vector<QString> paths = m_watcher->unwatchedPaths();
    return QStringList(paths.begin(), paths.end());
}

WatchObstacle LinuxWorkspace::obstacleTo(const QString& path) const {
    return m_watcher->obstacleTo(path);
}

bool LinuxWorkspace::watchesAtOnce() const {
    return isRunning() && m_watcher->watchesAtOnce();
}

void LinuxWorkspace::stop() {
    if (!m_running) {
        return;
    }
    m_watcher->stop();
    m_running = false;
    m_activeLayers = {};
    {
        // What this run found and has not been delivered is dropped with it.
        const std::lock_guard lock(m_handedMutex);
        m_handed.clear();
        m_watchingChanged = false;
    }
    // No notification of this run is delivered any more: a launch held for one would stay stopped for good,
    // and letting it run would let it past its lock. It has run none of its own code yet.
    const std::lock_guard lock(m_heldMutex);
    for (const auto& [pid, process] : m_heldInFlight) {
        process->send(ProcessControl::Signal::Kill);
    }
    m_heldInFlight.clear();
}

void LinuxWorkspace::deliver(const Found& found) {
    if (!m_running) {
        return;
    }
    if (found.launch.held) {
        const std::lock_guard lock(m_heldMutex);
        m_heldInFlight.erase(found.launch.pid);
    }
    if (found.start) {
        emit willLaunch(found.launch);
    } else {
        emit didTerminate(found.launch);
    }
}

} // namespace platform
