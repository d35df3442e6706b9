#pragma once

#include <functional>
#include <memory>

namespace platform {

class Biometrics;
class Camera;
class HotKey;
class SleepNotifier;
class StatusItem;

// The desktop services the program makes its own objects of (a hot key, a tray item, a sleep notifier),
// and the camera and fingerprint reader. Tests install factories or doubles; resetDesktop() puts the
// backends back.
namespace Services {

std::unique_ptr<HotKey> newHotKey();
std::unique_ptr<StatusItem> newStatusItem();
std::unique_ptr<SleepNotifier> newSleepNotifier();
Camera& camera();
Biometrics& biometrics();

void setHotKeyFactory(std::function<std::unique_ptr<HotKey>()> factory);
void setStatusItemFactory(std::function<std::unique_ptr<StatusItem>()> factory);
void setSleepNotifierFactory(std::function<std::unique_ptr<SleepNotifier>()> factory);
void setCamera(std::unique_ptr<Camera> camera);
void setBiometrics(std::unique_ptr<Biometrics> biometrics);

void resetDesktop();

} // namespace Services
} // namespace platform
