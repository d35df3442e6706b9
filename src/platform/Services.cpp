#include "Services.h"

#include "platform/LoginItems.h"
#include "platform/ProcessControl.h"
#include "platform/ProcessTable.h"
#include "platform/SystemInfo.h"
#include "platform/Workspace.h"
#include "platform/linux/AutostartLoginItems.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/ProcProcessTable.h"
#include "platform/linux/SignalProcessControl.h"

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::Services {
namespace {

struct Slot {
    detail::Made installed;
    void* attached = nullptr;
    detail::Made made;
    detail::Make backend;
};

// The watchers ask for services from their own threads, so every look-up holds the lock; it is recursive
// because a backend being made may ask for another service.
struct Registry {
    std::recursive_mutex mutex;
    std::unordered_map<std::type_index, Slot> entries;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

template <typename Interface, typename Backend> Interface& backendOf() {
    return get<Interface>([] { return std::make_unique<Backend>(); });
}

} // namespace

namespace detail {

void* resolve(std::type_index type, const Make& makeBackend) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    Slot& slot = r.entries[type];
    if (slot.installed) {
        return slot.installed.get();
    }
    if (slot.attached != nullptr) {
        return slot.attached;
    }
    if (!slot.made) {
        slot.made = slot.backend ? slot.backend() : makeBackend();
    }
    return slot.made.get();
}

void* find(std::type_index type) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    const auto it = r.entries.find(type);
    if (it == r.entries.end()) {
        return nullptr;
    }
    return it->second.installed ? it->second.installed.get() : it->second.attached;
}

// A double takes the place of the backend: one made already goes.
void install(std::type_index type, Made service) {
    Made earlier;
    Made backend;
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        Slot& slot = r.entries[type];
        earlier = std::exchange(slot.installed, std::move(service));
        backend = std::exchange(slot.made, nullptr);
    }
}

void attach(std::type_index type, void* object) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.entries[type].attached = object;
}

void detach(std::type_index type, void* object) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    Slot& slot = r.entries[type];
    if (slot.attached == object) {
        slot.attached = nullptr;
    }
}

void setBackend(std::type_index type, Make make) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.entries[type].backend = std::move(make);
}

} // namespace detail

SystemInfo& systemInfo() {
    return backendOf<SystemInfo, LinuxSystemInfo>();
}

ProcessTable& processTable() {
    return backendOf<ProcessTable, ProcProcessTable>();
}

ProcessControl& processControl() {
    return backendOf<ProcessControl, SignalProcessControl>();
}

Workspace& workspace() {
    return backendOf<Workspace, LinuxWorkspace>();
}

LoginItems& loginItems() {
    return backendOf<LoginItems, AutostartLoginItems>();
}

void setSystemInfo(std::unique_ptr<SystemInfo> service) {
    install<SystemInfo>(std::move(service));
}

void setProcessTable(std::unique_ptr<ProcessTable> service) {
    install<ProcessTable>(std::move(service));
}

void setProcessControl(std::unique_ptr<ProcessControl> service) {
    install<ProcessControl>(std::move(service));
}

void setWorkspace(std::unique_ptr<Workspace> service) {
    install<Workspace>(std::move(service));
}

void setLoginItems(std::unique_ptr<LoginItems> service) {
    install<LoginItems>(std::move(service));
}

void reset() {
    // Dropped after the lock is let go: a service that ends its own thread may wait for a look-up of that thread.
    std::vector<detail::Made> dropped;
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        for (auto& [type, slot] : r.entries) {
            dropped.push_back(std::move(slot.installed));
            dropped.push_back(std::move(slot.made));
            slot.installed.reset();
            slot.made.reset();
        }
    }
}

} // namespace platform::Services
