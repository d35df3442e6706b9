#pragma once

#include <functional>
#include <memory>

namespace platform {

class Biometrics;
class Camera;
class HotKey;
class Icons;
class SleepNotifier;
class StatusItem;

// The desktop's services, in the one registry of Services.h: the hot key, tray item and sleep notifier the
// program makes its own objects of, the camera, the fingerprint reader and the icons. Tests install factories
// or doubles; Services::reset() puts the backends back.
namespace Services {

std::unique_ptr<HotKey> newHotKey();
std::unique_ptr<StatusItem> newStatusItem();
std::unique_ptr<SleepNotifier> newSleepNotifier();
Camera& camera();
Biometrics& biometrics();
Icons& icons();

using HotKeyFactory = std::function<std::unique_ptr<HotKey>()>;
using StatusItemFactory = std::function<std::unique_ptr<StatusItem>()>;
using SleepNotifierFactory = std::function<std::unique_ptr<SleepNotifier>()>;

void setHotKeyFactory(HotKeyFactory factory);
void setStatusItemFactory(StatusItemFactory factory);
void setSleepNotifierFactory(SleepNotifierFactory factory);
void setCamera(std::unique_ptr<Camera> camera);
void setBiometrics(std::unique_ptr<Biometrics> biometrics);

} // namespace Services
} // namespace platform
