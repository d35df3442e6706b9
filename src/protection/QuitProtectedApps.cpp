#include "protection/QuitProtectedApps.h"

#include "core/GlobalProperties.h"
#include "core/ProtectedList.h"
#include "platform/ProcessControl.h"
#include "platform/ProcessTable.h"
#include "platform/Services.h"
#include "protection/HeldLaunches.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QList>
#include <QTimer>

namespace {

constexpr int kPollMs = 10;

qint64 ownUid() {
    const auto self = platform::Services::processTable().process(QCoreApplication::applicationPid());
    return self ? self->uid : -1;
}

bool isRunning(qint64 pid, const QString& name) {
    const auto info = platform::Services::processTable().process(pid);
    return info && info->state != 'Z' && info->state != 'X' && info->name == name;
}

// Lets the event loop run until none of the processes is left or the deadline has passed.
void waitUntilEnded(const QList<qint64>& pids, const QString& name, const QDeadlineTimer& deadline) {
    for (;;) {
        bool anyRunning = false;
        for (const qint64 pid : pids) {
            anyRunning = anyRunning || isRunning(pid, name);
        }
        if (!anyRunning || deadline.hasExpired()) {
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(kPollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Asks each of the user's processes of that name to quit; false when a request could not be delivered.
// A launch the lock road holds was never let in: it is refused, never continued, so that one that ignores
// the request cannot run without a password.
bool requestQuit(const QString& name, qint64 uid, QList<qint64>& asked) {
    bool delivered = true;
    QList<platform::ProcessInfo> running;
    for (const platform::ProcessInfo& process : platform::Services::processTable().processesNamed(name)) {
        if (HeldLaunches::refuseIfHeld(process.pid)) {
            asked.append(process.pid);
        } else {
            running.append(process);
        }
    }
    // Only after every held launch is refused: one may share its fate with others of the name.
    for (const platform::ProcessInfo& process : running) {
        if (uid >= 0 && process.uid != uid) {
            continue; // other users' programs are not ours to close
        }
        if (platform::Services::processControl().send(process.pid, platform::ProcessControl::Signal::Terminate)) {
            // A stopped process acts on the request only once it runs again.
            platform::Services::processControl().send(process.pid, platform::ProcessControl::Signal::Continue);
            asked.append(process.pid);
        } else {
            delivered = false;
        }
    }
    return delivered;
}

} // namespace

namespace protection {

bool killallBlockedApps(int waitBudgetMs) {
    const QDeadlineTimer deadline(qMax(0, waitBudgetMs));
    const qint64 uid = ownUid();
    bool allDelivered = true;
    // By the names the applications are stored under: the list's rows show names for reading.
    // A copy: quitting spins the event loop, in which the list may change.
    const QStringList names = ProtectedList::shared().processNames();
    for (const QString& name : names) {
        QList<qint64> asked;
        if (!name.isEmpty()) {
            allDelivered = requestQuit(name, uid, asked) && allDelivered;
        }
        waitUntilEnded(asked, name, deadline);
        const qsizetype at = GlobalProperties::unlockedApplications.indexOf(name);
        if (!name.isEmpty() && at >= 0) {
            GlobalProperties::unlockedApplications.remove(at, name.size());
        }
    }
    return allDelivered;
}

} // namespace protection
