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
class NSNotificationMBS {
public:
    QString name;
    platform::ApplicationLaunch userInfo;
};

// Receives the notifications it is registered for.
class NSNotificationObserverMBS {
public:
    virtual ~NSNotificationObserverMBS() = default;
    virtual void Event_GotNotification(const NSNotificationMBS& notification) = 0;
};

// Delivers the workspace's launch and termination notifications to the observers registered for them.
// The workspace watches launches only while at least one observer is registered, and is handed the list of
// protected applications at each registration and on every change of the list. The user is told what the workspace
// cannot watch: a protected application it cannot hold (in place of its confirmation when it is added), and a time when
// launches are found only a moment after they happened.
class NSNotificationCenterMBS : public QObject {
    Q_OBJECT

public:
    NSNotificationCenterMBS(platform::Workspace& workspace, const ProtectedList& protectedList);
    ~NSNotificationCenterMBS() override;

    void addObserver(NSNotificationObserverMBS* observer, const QString& name);
    void removeObserver(NSNotificationObserverMBS* observer, const QString& name);
    bool hasObserver(NSNotificationObserverMBS* observer, const QString& name) const;

private:
    struct Registration {
        NSNotificationObserverMBS* observer;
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
class NSWorkspaceMBS {
public:
    static const QString NSWorkspaceWillLaunchApplicationNotification;
    static const QString NSWorkspaceDidTerminateApplicationNotification;

    NSWorkspaceMBS();

    std::shared_ptr<NSNotificationCenterMBS> notificationCenter();

private:
    std::shared_ptr<NSNotificationCenterMBS> m_center;
};
