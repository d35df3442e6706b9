#include "protection/Sleeping.h"

#include "core/AppServices.h"
#include "core/GlobalProperties.h"
#include "core/MainWindowServices.h"
#include "core/Settings.h"
#include "platform/DesktopServices.h"
#include "platform/SleepNotifier.h"
#include "protection/TerminationObserver.h"
#include "protection/QuitProtectedApps.h"
#include "protection/WorkspaceNotifications.h"
#include "protection/ProtectionProperties.h"

#include <QDeadlineTimer>

namespace {

// Left over for the notifier to give the sleep back before the system stops waiting.
constexpr int kReleaseMarginMs = 500;

} // namespace

Sleeping::Sleeping() : m_notifier(platform::Services::newSleepNotifier()) {
    connect(m_notifier.get(), &platform::SleepNotifier::sleepDemand, this, [this] {
        emit SleepDemand();
        Event_SleepDemand();
    });
}

Sleeping::~Sleeping() = default;

bool Sleeping::Valid() const {
    return m_notifier->isValid();
}

void Sleeping::setCallEvents(bool on) {
    m_notifier->setCallEvents(on);
}

void Sleeping::Event_SleepDemand() {
    using ProtectionProperties::NotificationCenter;
    using ProtectionProperties::terminationObserver;
    const MainWindowServices* window = mainWindowServices();
    if (window == nullptr || !Settings::shared().option(Settings::Option::QuitBlockedafterSleep) ||
        GlobalProperties::PasswordWindowIsShown) {
        return;
    }
    const QDeadlineTimer deadline(qMax(0, m_notifier->sleepDelayMs() - kReleaseMarginMs));

    // The launch observer stays: a protected program started meanwhile is still held. Terminations of
    // the programs being quit need no bookkeeping, the quit takes their names out of unlockedApplications itself.
    if (NotificationCenter && terminationObserver) {
        NotificationCenter->removeObserver(terminationObserver.get(), SharedWorkspace::TerminationNotification);
    }
    protection::killallBlockedApps(int(deadline.remainingTime()) - kAfterQuitMs);
    if (AppServices* app = App()) {
        app->DoEvents(qMin<qint64>(kAfterQuitMs, deadline.remainingTime()));
    }
    if (NotificationCenter && terminationObserver) {
        NotificationCenter->addObserver(terminationObserver.get(), SharedWorkspace::TerminationNotification);
    }
}
