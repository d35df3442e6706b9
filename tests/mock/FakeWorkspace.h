#pragma once

#include "platform/Workspace.h"

#include <QHash>

namespace platform {

// A workspace that tests drive by hand: it posts the notifications it is told to, and, like the real one,
// none while it is stopped.
class FakeWorkspace : public Workspace {
    Q_OBJECT
public:
    using Workspace::Workspace;

    void setWatchedApplications(const QList<WatchedApplication>& apps) override { m_watched = apps; }
    void start() override { m_running = !startFails; }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    // Those of `unwatched` it is told to watch.
    QStringList unwatchedApplications() const override {
        QStringList paths;
        for (const WatchedApplication& app : m_watched) {
            if (unwatched.contains(app.path)) {
                paths.append(app.path);
            }
        }
        return paths;
    }
    WatchObstacle obstacleTo(const QString& path) const override {
        return unwatchedApplications().contains(path) ? obstacles.value(path, WatchObstacle::Unreadable)
                                                      : WatchObstacle::None;
    }
    bool watchesAtOnce() const override { return m_running && atOnce; }
    // Why each of `unwatched` cannot be watched (else: unreadable).
    QHash<QString, WatchObstacle> obstacles;

    // The programs the fake cannot watch, and whether it watches at once; setWatching() changes both as the
    // real one tells a change.
    QStringList unwatched;
    bool atOnce = true;
    void setWatching(const QStringList& paths, bool once) {
        unwatched = paths;
        atOnce = once;
        if (m_running) {
            emit watchingChanged();
        }
    }

    const QList<WatchedApplication>& watchedApplications() const { return m_watched; }

    // Set: start() leaves it stopped, as a system that cannot be watched does.
    bool startFails = false;

    // Each returns whether the notification was posted (the workspace was started).
    bool launch(const QString& name, qint64 pid, const QString& path, bool held = false) {
        if (m_running) {
            emit willLaunch({pid, name, path, name, held, nullptr});
        }
        return m_running;
    }
    bool terminate(const QString& name, qint64 pid, const QString& path) {
        if (m_running) {
            emit didTerminate({pid, name, path, name, false, nullptr});
        }
        return m_running;
    }

private:
    QList<WatchedApplication> m_watched;
    bool m_running = false;
};

} // namespace platform
