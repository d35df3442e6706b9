#pragma once

#include "platform/Workspace.h"

#include "platform/linux/UniqueFd.h"

#include <QFlags>
#include <QSocketNotifier>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {

class ExecWatcher;

// How launches are found, fastest first; see ExecWatcher.
enum class WatchLayer {
    Connector = 0x1, // the kernel's process connector (needs CAP_NET_ADMIN on most kernels)
    OpenWatch = 0x2, // inotify IN_OPEN on the watched executables, then a look at the newest processes
    Sweep = 0x4,     // a look at every process at a fixed interval
};
Q_DECLARE_FLAGS(WatchLayers, WatchLayer)
Q_DECLARE_OPERATORS_FOR_FLAGS(WatchLayers)

struct WatchOptions {
    WatchLayers layers = {WatchLayer::Connector, WatchLayer::OpenWatch, WatchLayer::Sweep};
    // How often the processes not seen before are looked at; every process is looked at every few times.
    std::chrono::milliseconds sweepInterval{500};
    // A launcher that starts its application again this soon after a start of it that was let run ended (and
    // had started it this soon after it began itself) restarts that start, which is not locked again.
    std::chrono::milliseconds restartWindow{5000};
};

// The workspace notifications on Linux, found by an ExecWatcher thread and handed to the main thread.
class LinuxWorkspace : public Workspace {
    Q_OBJECT
public:
    explicit LinuxWorkspace(QObject* parent = nullptr);
    explicit LinuxWorkspace(const WatchOptions& options, QObject* parent = nullptr);
    ~LinuxWorkspace() override;

    void setWatchedApplications(const QList<WatchedApplication>& apps) override;
    void start() override;
    void stop() override;
    // False as well when no layer could be started, or the watcher gave up on a failing system.
    bool isRunning() const override;
    QStringList unwatchedApplications() const override;
    WatchObstacle obstacleTo(const QString& path) const override;
    bool watchesAtOnce() const override;

    // The layers watching when started: those asked for that are available and could be set up (the
    // connector drops out when this process may not subscribe). Empty while stopped. An open watch that could
    // not be set up then is set up later when the system lets it; watchesAtOnce() tells.
    WatchLayers activeLayers() const { return m_activeLayers; }

    // Whether this process may subscribe to the kernel's process connector.
    static bool connectorPermitted();

private:
    struct Found {
        bool start; // a start of the launch, else its end
        ApplicationLaunch launch;
    };
    bool openWake();
    // Called on the watcher's thread.
    void hand(Found found);
    void handWatchingChanged();
    void wake();
    // On the main thread: delivers what the watcher handed over, in its order.
    void deliverHanded();
    void deliver(const Found& found);

    WatchOptions m_options;
    std::unique_ptr<ExecWatcher> m_watcher;
    bool m_running = false;
    WatchLayers m_activeLayers;
    // The watcher's thread hands its events over through this queue and wakes the main thread through an
    // eventfd, so that every event passes a lock the thread sanitizer sees (a queued call would pass only
    // Qt's own, which it cannot see).
    std::mutex m_handedMutex;
    std::deque<Found> m_handed;
    bool m_watchingChanged = false;
    UniqueFd m_wake;
    std::unique_ptr<QSocketNotifier> m_wakeNotifier; // goes before the descriptor it watches
    // Held launches whose notification is on its way to the main thread: ended if stop() overtakes it.
    std::mutex m_heldMutex;
    std::unordered_map<qint64, ProcessHandlePtr> m_heldInFlight;
};

} // namespace platform
