#pragma once

#include "core/ProtectedList.h"
#include "platform/ApplicationLaunch.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace platform {
class Workspace;
}

// A workspace notification: its name and the launch it tells of.
class WorkspaceNotification {
public:
    QString name;
    platform::ApplicationLaunch userInfo;
};

// Receives the notifications it is registered for.
class WorkspaceObserver {
public:
    virtual ~WorkspaceObserver() = default;
    virtual void Event_GotNotification(const WorkspaceNotification& notification) = 0;
};

// Delivers the workspace's launch and termination notifications to the observers registered for them.
// The workspace watches launches only while at least one observer is registered, and is handed the list of
// protected applications at each registration and on every change of the list. The user is told what the workspace
// cannot watch: a protected application it cannot hold (in place of its confirmation when it is added), and a time when
// launches are found only a moment after they happened.
class WorkspaceNotificationCenter : public QObject {
    Q_OBJECT

public:
    WorkspaceNotificationCenter(platform::Workspace& workspace, const ProtectedList& protectedList);
    ~WorkspaceNotificationCenter() override;

    void addObserver(WorkspaceObserver* observer, const QString& name);
    void removeObserver(WorkspaceObserver* observer, const QString& name);
    bool hasObserver(WorkspaceObserver* observer, const QString& name) const;

private:
    struct Registration {
        WorkspaceObserver* observer;
        QString name;
    };

    void deliver(const QString& name, const platform::ApplicationLaunch& launch);
    void updateWatching();
    void tellWhatIsNotWatched();

    QPointer<platform::Workspace> m_workspace;
    const ProtectedList& m_protectedList;
    QList<Registration> m_registrations;
    bool m_toldNotWatching = false;
    // Told already: that launches are found only a moment after they happened, and which protected
    // applications cannot be held (until they can again).
    bool m_toldNotAtOnce = false;
    QStringList m_toldUnwatched;
};

// The shared workspace: its notification centre and the names of its notifications.
class SharedWorkspace {
public:
    static const QString LaunchNotification;
    static const QString TerminationNotification;

    SharedWorkspace();

    std::shared_ptr<WorkspaceNotificationCenter> notificationCenter();

private:
    std::shared_ptr<WorkspaceNotificationCenter> m_center;
};
