#include "protection/TerminationObserver.h"

#include "core/GlobalProperties.h"
#include "core/AppServices.h"
#include "platform/ProcessTable.h"
#include "platform/Services.h"

namespace {

constexpr int kWaitTicks = 25;

bool anyProcessNamed(const QString& name) {
    const QList<platform::ProcessInfo> processes = platform::Services::processTable().processes();
    for (const platform::ProcessInfo& process : processes) {
        if (process.name.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

void TerminationObserver::Event_GotNotification(const WorkspaceNotification& notification) {
    if (GlobalProperties::isBusy) {
        return;
    }
    const QString name = notification.userInfo.name;
    nsappname = name;
    GlobalProperties::CurrentappID = notification.userInfo.pid;
    GlobalProperties::CurrentappPath = notification.userInfo.path;

    if (name.isEmpty() || !GlobalProperties::unlockedApplications.contains(name, Qt::CaseInsensitive)) {
        return;
    }
    App()->waitTicks(kWaitTicks);
    if (anyProcessNamed(name)) {
        return;
    }
    const qsizetype at = GlobalProperties::unlockedApplications.indexOf(name, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        GlobalProperties::unlockedApplications.remove(at, name.size());
    }
}
