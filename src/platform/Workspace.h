#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform {

struct WatchedApplication {
    QString processName; // the process name the application runs under
    QString path;        // a desktop entry (.desktop) or an executable
};

// The workspace's application notifications: "will launch" when an application starts and "did terminate"
// when it ends. Both reach the observers on the main thread, in the order the processes did them.
//
// An application launch is a new program run by a process of the user the program runs as (real uid), whose
// parent does not run the same executable: helper children of an application and a process that executes
// its own program again are not launches.
//
// The user information of both notifications (see userInfo()):
//   "NSApplicationName"              QString  basename of the process's resolved executable
//   "NSApplicationProcessIdentifier" qint64   the process id
//   "NSApplicationPath"              QString  the watched entry's path (desktop entry or executable) when the
//                                             executable belongs to a watched application, else the executable
//   "SentrelHeld"                    bool     true when the service already stopped the new process itself
//                                             (SIGSTOP); whoever handles the notification then resumes or ends it
//
// A launch of a watched application is stopped before the notification is posted, so it cannot run ahead of
// its lock. Unwatched launches are never signalled. Nothing is held or posted while the service is stopped;
// a held launch whose notification could not be delivered before stop() is resumed.
// didTerminate follows for every launch that was reported, when its process ends while the service runs.
class Workspace : public QObject {
    Q_OBJECT
public:
    static inline const QString ApplicationNameKey = QStringLiteral("NSApplicationName");
    static inline const QString ProcessIdentifierKey = QStringLiteral("NSApplicationProcessIdentifier");
    static inline const QString ApplicationPathKey = QStringLiteral("NSApplicationPath");
    static inline const QString HeldKey = QStringLiteral("SentrelHeld");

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

    static QVariantMap userInfo(const QString& name, qint64 pid, const QString& path, bool held) {
        return {{ApplicationNameKey, name}, {ProcessIdentifierKey, pid}, {ApplicationPathKey, path}, {HeldKey, held}};
    }

signals:
    void willLaunch(const QVariantMap& userInfo);
    void didTerminate(const QVariantMap& userInfo);
};

} // namespace platform
