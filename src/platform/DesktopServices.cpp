#include "platform/DesktopServices.h"

#include "platform/linux/FprintdBiometrics.h"
#include "platform/linux/LogindSleepNotifier.h"
#include "platform/linux/QtCamera.h"
#include "platform/linux/TrayStatusItem.h"
#include "platform/linux/X11HotKey.h"

#include <QDBusConnection>

namespace platform {
namespace {

struct Desktop {
    std::function<std::unique_ptr<HotKey>()> hotKey;
    std::function<std::unique_ptr<StatusItem>()> statusItem;
    std::function<std::unique_ptr<SleepNotifier>()> sleepNotifier;
    std::unique_ptr<Camera> camera;
    std::unique_ptr<Biometrics> biometrics;
};

Desktop& desktop() {
    static Desktop instance;
    return instance;
}

template <typename Interface, typename Fallback>
std::unique_ptr<Interface> make(const std::function<std::unique_ptr<Interface>()>& factory) {
    if (factory) {
        return factory();
    }
    return std::make_unique<Fallback>();
}

} // namespace

namespace Services {

std::unique_ptr<HotKey> newHotKey() {
    return make<HotKey, X11HotKey>(desktop().hotKey);
}

std::unique_ptr<StatusItem> newStatusItem() {
    return make<StatusItem, TrayStatusItem>(desktop().statusItem);
}

std::unique_ptr<SleepNotifier> newSleepNotifier() {
    if (desktop().sleepNotifier) {
        return desktop().sleepNotifier();
    }
    return std::make_unique<LogindSleepNotifier>(QDBusConnection::systemBus());
}

Camera& camera() {
    if (!desktop().camera) {
        desktop().camera = std::make_unique<QtCamera>();
    }
    return *desktop().camera;
}

Biometrics& biometrics() {
    if (!desktop().biometrics) {
        desktop().biometrics = std::make_unique<FprintdBiometrics>(QDBusConnection::systemBus());
    }
    return *desktop().biometrics;
}

void setHotKeyFactory(std::function<std::unique_ptr<HotKey>()> factory) {
    desktop().hotKey = std::move(factory);
}

void setStatusItemFactory(std::function<std::unique_ptr<StatusItem>()> factory) {
    desktop().statusItem = std::move(factory);
}

void setSleepNotifierFactory(std::function<std::unique_ptr<SleepNotifier>()> factory) {
    desktop().sleepNotifier = std::move(factory);
}

void setCamera(std::unique_ptr<Camera> camera) {
    desktop().camera = std::move(camera);
}

void setBiometrics(std::unique_ptr<Biometrics> biometrics) {
    desktop().biometrics = std::move(biometrics);
}

void resetDesktop() {
    desktop() = Desktop();
}

} // namespace Services
} // namespace platform
