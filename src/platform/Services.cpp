#include "Services.h"

#include "platform/Icons.h"
#include "platform/LoginItems.h"
#include "platform/ProcessControl.h"
#include "platform/ProcessTable.h"
#include "platform/SystemInfo.h"
#include "platform/Workspace.h"
#include "platform/linux/AutostartLoginItems.h"
#include "platform/linux/DesktopIcons.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/ProcProcessTable.h"
#include "platform/linux/SignalProcessControl.h"

#include <mutex>
#include <utility>

namespace platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::unique_ptr<SystemInfo> systemInfo;
    std::unique_ptr<ProcessTable> processTable;
    std::unique_ptr<ProcessControl> processControl;
    std::unique_ptr<Icons> icons;
    std::unique_ptr<LoginItems> loginItems;
    std::unique_ptr<Workspace> workspace;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// The watchers may ask for a service from their own threads, so the first creation is guarded.
template <typename Interface, typename Backend> Interface& serviceOf(std::unique_ptr<Interface> Registry::*slot) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    std::unique_ptr<Interface>& service = r.*slot;
    if (!service) {
        service = std::make_unique<Backend>();
    }
    return *service;
}

template <typename Interface>
void install(std::unique_ptr<Interface> Registry::*slot, std::unique_ptr<Interface> service) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.*slot = std::move(service);
}

} // namespace

namespace Services {

SystemInfo& systemInfo() {
    return serviceOf<SystemInfo, LinuxSystemInfo>(&Registry::systemInfo);
}

ProcessTable& processTable() {
    return serviceOf<ProcessTable, ProcProcessTable>(&Registry::processTable);
}

ProcessControl& processControl() {
    return serviceOf<ProcessControl, SignalProcessControl>(&Registry::processControl);
}

Icons& icons() {
    return serviceOf<Icons, DesktopIcons>(&Registry::icons);
}

Workspace& workspace() {
    return serviceOf<Workspace, LinuxWorkspace>(&Registry::workspace);
}

LoginItems& loginItems() {
    return serviceOf<LoginItems, AutostartLoginItems>(&Registry::loginItems);
}

void setSystemInfo(std::unique_ptr<SystemInfo> service) {
    install(&Registry::systemInfo, std::move(service));
}

void setProcessTable(std::unique_ptr<ProcessTable> service) {
    install(&Registry::processTable, std::move(service));
}

void setProcessControl(std::unique_ptr<ProcessControl> service) {
    install(&Registry::processControl, std::move(service));
}

void setIcons(std::unique_ptr<Icons> service) {
    install(&Registry::icons, std::move(service));
}

void setWorkspace(std::unique_ptr<Workspace> service) {
    install(&Registry::workspace, std::move(service));
}

void setLoginItems(std::unique_ptr<LoginItems> service) {
    install(&Registry::loginItems, std::move(service));
}

void reset() {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.systemInfo.reset();
    r.processTable.reset();
    r.processControl.reset();
    r.icons.reset();
    r.workspace.reset();
    r.loginItems.reset();
}

} // namespace Services
} // namespace platform
