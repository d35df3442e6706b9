#include "protection/WorkspaceNotifications.h"

#include "core/GlobalProperties.h"
#include "core/ShownApplication.h"
#include "core/Translations.h"
#include "core/WatchObstacleText.h"
#include "widgets/PageMessage.h"
#include "platform/Services.h"
#include "platform/Workspace.h"

const QString SharedWorkspace::LaunchNotification = QStringLiteral("LaunchNotification");
const QString SharedWorkspace::TerminationNotification = QStringLiteral("TerminationNotification");

WorkspaceNotificationCenter::WorkspaceNotificationCenter(platform::Workspace& workspace,
                                                         const ProtectedList& protectedList)
    : m_workspace(&workspace), m_protectedList(protectedList) {
    connect(&m_protectedList, &ProtectedList::changed, this, [this] { updateWatching(); });
    connect(m_workspace, &platform::Workspace::willLaunch, this, [this](const platform::ApplicationLaunch& launch) {
        deliver(SharedWorkspace::LaunchNotification, launch);
    });
    connect(m_workspace, &platform::Workspace::didTerminate, this, [this](const platform::ApplicationLaunch& launch) {
        deliver(SharedWorkspace::TerminationNotification, launch);
    });
    connect(m_workspace, &platform::Workspace::watchingChanged, this, [this] { tellWhatIsNotWatched(); });
}

WorkspaceNotificationCenter::~WorkspaceNotificationCenter() {
    m_registrations.clear();
    if (m_workspace) {
        m_workspace->stop();
    }
}

void WorkspaceNotificationCenter::addObserver(WorkspaceObserver* observer, const QString& name) {
    if (!hasObserver(observer, name)) {
        m_registrations.append({observer, name});
    }
    updateWatching();
}

void WorkspaceNotificationCenter::removeObserver(WorkspaceObserver* observer, const QString& name) {
    m_registrations.removeIf([&](const Registration& r) { return r.observer == observer && r.name == name; });
    updateWatching();
}

bool WorkspaceNotificationCenter::hasObserver(WorkspaceObserver* observer, const QString& name) const {
    return std::any_of(m_registrations.begin(), m_registrations.end(),
                       [&](const Registration& r) { return r.observer == observer && r.name == name; });
}

void WorkspaceNotificationCenter::updateWatching() {
    if (!m_workspace) {
        return;
    }
    if (m_registrations.isEmpty()) {
        m_workspace->stop();
        return;
    }
    QList<platform::WatchedApplication> watched;
    for (const ProtectedList::Entry& entry : m_protectedList.entries()) {
        watched.append({entry.processName, entry.program});
    }
    m_workspace->setWatchedApplications(watched);
    if (!m_workspace->isRunning()) {
        m_workspace->start();
    }
    // Protected applications would open without a lock: the user must know. Told once until a start works.
    const bool watching = m_workspace->isRunning();
    if (!watching && !m_toldNotWatching) {
        PageMessage::show(QStringLiteral("Protection could not start.\n\nSentrel cannot watch programs being "
                                         "started on this system, so protected applications open without a lock."),
                          QMessageBox::Critical);
    }
    m_toldNotWatching = !watching;
    tellWhatIsNotWatched();
}

namespace {

// The workspace tells its changes at any time, also while the lock window is up, which a modal message would
// block from behind.
void tell(const QString& text, QMessageBox::Icon icon) {
    PageMessage::show(text, icon, GlobalProperties::PasswordWindowIsShown ? Qt::NonModal : Qt::ApplicationModal);
}

// Each application with why it cannot be watched, naming its program.
QString cannotBeWatchedText(const platform::Workspace& workspace, const ProtectedList& protectedList,
                            const QStringList& paths) {
    QStringList told;
    for (const QString& path : paths) {
        const qsizetype at = protectedList.indexOfProgram(path);
        const QString name = at < 0 ? path : ShownApplication::of(protectedList.entries().at(at).stored()).name;
        const QString reason = WatchObstacleText::reason(workspace.obstacleTo(path), path);
        told.append(name + QLatin1Char(' ') + Translations::t_cannotbewatched() +
                    (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
    }
    return told.join(QStringLiteral("\n\n"));
}

} // namespace

// Only while watching: a stopped workspace holds nothing, and says so once when it cannot start.
void WorkspaceNotificationCenter::tellWhatIsNotWatched() {
    if (!m_workspace || !m_workspace->isRunning()) {
        return;
    }
    const QStringList unwatched = m_workspace->unwatchedApplications();
    QStringList untold;
    for (const QString& path : unwatched) {
        if (!m_toldUnwatched.contains(path)) {
            untold.append(path);
        }
    }
    m_toldUnwatched = unwatched;
    if (!untold.isEmpty()) {
        tell(cannotBeWatchedText(*m_workspace, m_protectedList, untold), QMessageBox::Warning);
    }

    const bool atOnce = m_workspace->watchesAtOnce();
    if (!atOnce && !m_toldNotAtOnce) {
        tell(QStringLiteral("Protection runs without its fast watch.\n\nThe system has no file watches "
                            "left for Sentrel (other programs hold them all), so a protected application "
                            "is found within half a second of its start, and may show for that moment "
                            "before it is locked."),
             QMessageBox::Warning);
    } else if (atOnce && m_toldNotAtOnce) {
        tell(QStringLiteral("Protection runs with its fast watch again.\n\nProtected applications are locked the "
                            "moment they start."),
             QMessageBox::Information);
    }
    m_toldNotAtOnce = !atOnce;
}

void WorkspaceNotificationCenter::deliver(const QString& name, const platform::ApplicationLaunch& launch) {
    const WorkspaceNotification notification{name, launch};
    // An observer may remove registrations while it handles the notification (it spins the event loop).
    const QList<Registration> registrations = m_registrations;
    for (const Registration& registration : registrations) {
        if (registration.name == name && hasObserver(registration.observer, name)) {
            registration.observer->Event_GotNotification(notification);
        }
    }
}

SharedWorkspace::SharedWorkspace()
    : m_center(
          std::make_shared<WorkspaceNotificationCenter>(platform::Services::workspace(), ProtectedList::shared())) {}

std::shared_ptr<WorkspaceNotificationCenter> SharedWorkspace::notificationCenter() {
    return m_center;
}
