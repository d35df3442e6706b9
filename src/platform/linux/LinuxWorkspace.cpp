#include "LinuxWorkspace.h"

#include "platform/linux/ExecWatcher.h"
#include "platform/linux/FreezeCgroup.h"
#include "platform/linux/WatchList.h"

#include <QMetaObject>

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
    // The watcher's thread hands every event to the main thread through the event queue, which keeps
    // their order.
    m_watcher = std::make_unique<ExecWatcher>([this](ExecWatcher::Event&& event) {
        const bool start = event.kind == ExecWatcher::Event::Kind::Launch;
        if (event.launch.held && event.launch.process) {
            const std::lock_guard lock(m_heldMutex);
            m_heldInFlight[event.launch.pid] = event.launch.process;
        }
        const quint64 generation = m_generation;
        QMetaObject::invokeMethod(
            this, [this, generation, start, launch = std::move(event.launch)] { deliver(generation, start, launch); },
            Qt::QueuedConnection);
    });
    m_watcher->onWatchingChanged([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_running) {
                    emit watchingChanged();
                }
            },
            Qt::QueuedConnection);
    });
}

LinuxWorkspace::~LinuxWorkspace() {
    stop();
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
    ++m_generation;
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
    // No notification of this run is delivered any more: a launch held for one would stay stopped for good,
    // and letting it run would let it past its lock. It has run none of its own code yet.
    const std::lock_guard lock(m_heldMutex);
    for (const auto& [pid, process] : m_heldInFlight) {
        process->send(ProcessControl::Signal::Kill);
    }
    m_heldInFlight.clear();
}

void LinuxWorkspace::deliver(quint64 generation, bool start, const ApplicationLaunch& launch) {
    if (!m_running || generation != m_generation) {
        return;
    }
    if (launch.held) {
        const std::lock_guard lock(m_heldMutex);
        m_heldInFlight.erase(launch.pid);
    }
    if (start) {
        emit willLaunch(launch);
    } else {
        emit didTerminate(launch);
    }
}

} // namespace platform
