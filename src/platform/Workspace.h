#pragma once

#include "platform/ApplicationLaunch.h"
#include "platform/WatchObstacle.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {

struct WatchedApplication {
    QString processName; // the process name the application runs under
    QString path;        // a desktop entry (.desktop) or an executable
};

// The workspace's application notifications: "will launch" when a watched (protected) application starts
// and "did terminate" when such a launch ends. Both reach the observers on the main thread, in the order
// the processes did them. Launches of other programs are settled where they are found and never reach
// the main thread.
//
// An application launch is a new program run by a process of the user the program runs as (real uid), whose
// parent does not run the same executable or script: helper children of an application and a process that
// executes its own program again are not launches, nor is any process in a session of Sentrel's own launches
// (OwnLaunches). A program is watched when its executable is the watched file (any hard link of it), when the
// dynamic loader runs that file, or when its file name is a watched application's process name. A watched
// file that is a script is watched when a shell or interpreter runs it (the script its command line names,
// as the process sees it), or a script of the application's name. A shell, an interpreter or env is never
// watched itself.
//
// Both notifications carry the launch (ApplicationLaunch); only a start is held and carries its process.
//
// A launch is stopped before the notification is posted, so it cannot run ahead of its lock. Nothing is
// held or posted while the service is stopped; a held launch whose notification could not be delivered
// before stop() is ended (it ran none of its own code). didTerminate follows for every launch that was
// reported, when its process ends while the service runs.
class Workspace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Workspace() override = default;

    // Sets which applications are watched (protected). For a desktop entry the executable is the program of
    // its Exec= line: the first word after `env` and VAR=value words, looked up in PATH when not absolute.
    // A process is also watched when its name equals a watched application's process name.
    virtual void setWatchedApplications(const QList<WatchedApplication>& apps) = 0;

    // Start and stop delivering notifications (the observers are added to, or removed from, the centre).
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // The watched applications (their paths, as set) whose launches cannot be held: the program is missing, or
    // the service can neither watch it nor read the processes that run it. Up to date once start() or, while
    // running, setWatchedApplications() returns.
    virtual QStringList unwatchedApplications() const = 0;
    // Why the application of that path (as set) cannot be held; None for one that can.
    virtual WatchObstacle obstacleTo(const QString& path) const = 0;
    // Whether a launch is held the moment it happens. False while stopped, and while the service finds launches
    // only by looking at the processes at a fixed interval (half a second), a moment after they happened.
    virtual bool watchesAtOnce() const = 0;

signals:
    void willLaunch(const platform::ApplicationLaunch& launch);
    void didTerminate(const platform::ApplicationLaunch& launch);
    // What unwatchedApplications() or watchesAtOnce() tell has changed while running.
    void watchingChanged();
};

} // namespace platform
