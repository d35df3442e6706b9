#pragma once

#include "platform/Biometrics.h"
#include "platform/Camera.h"
#include "platform/HotKey.h"
#include "platform/SleepNotifier.h"
#include "platform/StatusItem.h"

// Services whose desktop backend is not there: each says so through its own answers, and the program's
// rules for a missing service apply.
namespace platform {

class UnavailableHotKey : public HotKey {
public:
    static constexpr int kNotAvailable = -1;
    int addKey(int, int, quint32, int) override { return kNotAvailable; }
    void removeKey() override {}
};

class UnavailableStatusItem : public StatusItem {
public:
    bool create(const QPixmap&) override { return false; }
    void close() override {}
    bool isShown() const override { return false; }
};

class UnavailableSleepNotifier : public SleepNotifier {
public:
    bool isValid() const override { return false; }
    void setCallEvents(bool) override {}
};

class UnavailableCamera : public Camera {
public:
    int authorizationStatus() const override { return Denied; }
    void requestAccess() override { emit accessAnswered(false); }
    std::unique_ptr<CameraCapture> newCapture() override { return nullptr; }
};

class UnavailableBiometrics : public Biometrics {
public:
    bool isAvailable() const override { return false; }
    std::unique_ptr<BiometricContext> newContext() override { return nullptr; }
};

} // namespace platform
