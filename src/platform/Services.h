#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>

namespace platform {

class SystemInfo;
class ProcessTable;
class ProcessControl;
class Workspace;
class LoginItems;

// The one registry of what the program reaches from anywhere: the platform's services (here, and the desktop's
// in DesktopServices.h), the clock, and the program's own objects that lower layers use through an interface
// (the application object, the main window). A service is, first found first: the double a test installed, the
// object that attached itself, or its backend, made on first use. reset() drops every double and every backend
// made so far; attached objects stay for as long as they live.
namespace Services {

SystemInfo& systemInfo();
ProcessTable& processTable();
ProcessControl& processControl();
Workspace& workspace();
LoginItems& loginItems();

void setSystemInfo(std::unique_ptr<SystemInfo> service);
void setProcessTable(std::unique_ptr<ProcessTable> service);
void setProcessControl(std::unique_ptr<ProcessControl> service);
void setWorkspace(std::unique_ptr<Workspace> service);
void setLoginItems(std::unique_ptr<LoginItems> service);

// The one way back: drops every installed double and every backend made so far, so that the next use makes
// the backend again.
void reset();

namespace detail {
using Made = std::shared_ptr<void>;
using Make = std::function<Made()>;
void* resolve(std::type_index type, const Make& makeBackend);
void* find(std::type_index type);
void install(std::type_index type, Made service);
void attach(std::type_index type, void* object);
void detach(std::type_index type, void* object);
void setBackend(std::type_index type, Make make);
} // namespace detail

// Installs a double of T until reset(); null drops the double T has.
template <typename T> void install(std::unique_ptr<std::type_identity_t<T>> service) {
    detail::install(typeid(T), std::shared_ptr<T>(std::move(service)));
}

// An object of the program that serves T for as long as it lives; it detaches itself when it goes.
template <typename T> void attach(std::type_identity_t<T>* object) {
    detail::attach(typeid(T), static_cast<T*>(object));
}
template <typename T> void detach(std::type_identity_t<T>* object) {
    detail::detach(typeid(T), static_cast<T*>(object));
}

// The installed double or the attached object; null when there is neither.
template <typename T> T* find() {
    return static_cast<T*>(detail::find(typeid(T)));
}

// The service T: the installed double, the attached object, or the backend `makeBackend` makes on first use.
template <typename T, typename MakeBackend> T& get(MakeBackend makeBackend) {
    return *static_cast<T*>(
        detail::resolve(typeid(T), [&makeBackend]() -> detail::Made { return std::shared_ptr<T>(makeBackend()); }));
}

// Makes `make` the backend of T for the rest of the program, in place of the real one: what reset() comes back
// to. A test program uses it for services that no test may meet for real unless it installs them.
template <typename T> void setBackend(std::function<std::unique_ptr<T>()> make) {
    detail::setBackend(typeid(T), [make = std::move(make)]() -> detail::Made { return std::shared_ptr<T>(make()); });
}

} // namespace Services
} // namespace platform
