#include "platform/DesktopServices.h"

#include "platform/Services.h"
#include "platform/linux/DesktopIcons.h"
#include "platform/linux/FprintdBiometrics.h"
#include "platform/linux/LogindSleepNotifier.h"
#include "platform/linux/QtCamera.h"
#include "platform/linux/TrayStatusItem.h"
#include "platform/linux/X11HotKey.h"

#include <QDBusConnection>

namespace platform::Services {
namespace {

// An installed factory, else the backend.
template <typename Factory, typename Make> auto made(Make makeBackend) {
    if (const Factory* factory = find<Factory>(); factory != nullptr && *factory) {
        return (*factory)();
    }
    return makeBackend();
}

template <typename Factory> void installFactory(Factory factory) {
    install<Factory>(factory ? std::make_unique<Factory>(std::move(factory)) : nullptr);
}

} // namespace

std::unique_ptr<HotKey> newHotKey() {
    return made<HotKeyFactory>([]() -> std::unique_ptr<HotKey> { return std::make_unique<X11HotKey>(); });
}

std::unique_ptr<StatusItem> newStatusItem() {
    return made<StatusItemFactory>([]() -> std::unique_ptr<StatusItem> { return std::make_unique<TrayStatusItem>(); });
}

std::unique_ptr<SleepNotifier> newSleepNotifier() {
    return made<SleepNotifierFactory>([]() -> std::unique_ptr<SleepNotifier> {
        return std::make_unique<LogindSleepNotifier>(QDBusConnection::systemBus());
    });
}

Camera& camera() {
    return get<Camera>([] { return std::make_unique<QtCamera>(); });
}

Biometrics& biometrics() {
    return get<Biometrics>([] { return std::make_unique<FprintdBiometrics>(QDBusConnection::systemBus()); });
}

Icons& icons() {
    return get<Icons>([] { return std::make_unique<DesktopIcons>(); });
}

void setHotKeyFactory(HotKeyFactory factory) {
    installFactory(std::move(factory));
}

void setStatusItemFactory(StatusItemFactory factory) {
    installFactory(std::move(factory));
}

void setSleepNotifierFactory(SleepNotifierFactory factory) {
    installFactory(std::move(factory));
}

void setCamera(std::unique_ptr<Camera> camera) {
    install<Camera>(std::move(camera));
}

void setBiometrics(std::unique_ptr<Biometrics> biometrics) {
    install<Biometrics>(std::move(biometrics));
}

} // namespace platform::Services
