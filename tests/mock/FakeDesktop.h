#pragma once

#include "platform/Biometrics.h"
#include "platform/Camera.h"
#include "platform/DesktopServices.h"
#include "platform/HotKey.h"
#include "platform/SleepNotifier.h"
#include "platform/StatusItem.h"

#include <QList>
#include <QPointer>

#include <memory>

// Test doubles of the desktop services, all reporting to one shared record the test reads.
namespace platform::fake {

struct DesktopRecord {
    bool hotKeyRegistered = false;
    // What registering the hot key answers: 0, or the error of a key another program holds.
    int hotKeyError = 0;
    int hotKeyCode = 0;
    int hotKeyModifiers = 0;
    quint32 hotKeySignature = 0;
    int hotKeyId = 0;
    int statusItemsShown = 0;
    bool sleepEventsOn = false;
    int accessRequests = 0;
};

// A camera capture whose device, video and still the test decides.
class FakeCameraCapture : public CameraCapture {
public:
    bool open() override { return opens; }
    void startRunning() override { running = true; }
    bool hasVideoConnection() const override { return running && hasVideo; }
    void captureStill() override { ++stillRequests; }
    void stopRunning() override { running = false; }
    void deliver(const QByteArray& jpeg) { emit stillCaptured(jpeg); }

    bool opens = true;
    bool hasVideo = true;
    bool running = false;
    int stillRequests = 0;
};

class FakeHotKey : public HotKey {
public:
    explicit FakeHotKey(std::shared_ptr<DesktopRecord> record) : m_record(std::move(record)) {}
    int addKey(int keyCode, int modifiers, quint32 signature, int id) override {
        if (m_record->hotKeyError != 0) {
            return m_record->hotKeyError;
        }
        m_record->hotKeyRegistered = true;
        m_record->hotKeyCode = keyCode;
        m_record->hotKeyModifiers = modifiers;
        m_record->hotKeySignature = signature;
        m_record->hotKeyId = id;
        return 0;
    }
    void removeKey() override { m_record->hotKeyRegistered = false; }
    void press(int id) { emit released(id); }

private:
    std::shared_ptr<DesktopRecord> m_record;
};

class FakeStatusItem : public StatusItem {
public:
    explicit FakeStatusItem(std::shared_ptr<DesktopRecord> record) : m_record(std::move(record)) {}
    ~FakeStatusItem() override { close(); }
    bool create(const QPixmap& image) override {
        if (!m_shown && !image.isNull()) {
            m_shown = true;
            ++m_record->statusItemsShown;
        }
        return m_shown;
    }
    void close() override {
        if (m_shown) {
            m_shown = false;
            --m_record->statusItemsShown;
        }
    }
    bool isShown() const override { return m_shown; }

private:
    std::shared_ptr<DesktopRecord> m_record;
    bool m_shown = false;
};

class FakeSleepNotifier : public SleepNotifier {
public:
    explicit FakeSleepNotifier(std::shared_ptr<DesktopRecord> record) : m_record(std::move(record)) {}
    bool isValid() const override { return true; }
    void setCallEvents(bool on) override { m_record->sleepEventsOn = on; }
    void demandSleep() { emit sleepDemand(); }
    int sleepDelayMs() const override { return delayMs; }

    int delayMs = kDefaultSleepDelayMs;

private:
    std::shared_ptr<DesktopRecord> m_record;
};

class FakeCamera : public Camera {
public:
    FakeCamera(std::shared_ptr<DesktopRecord> record, int status) : m_record(std::move(record)), m_status(status) {}
    int authorizationStatus() const override { return m_status; }
    void requestAccess() override { ++m_record->accessRequests; }
    std::unique_ptr<CameraCapture> newCapture() override {
        auto capture = std::make_unique<FakeCameraCapture>();
        capture->opens = capturesOpen;
        capture->hasVideo = capturesHaveVideo;
        captures.append(capture.get());
        return capture;
    }
    void answer(bool granted, int newStatus) {
        m_status = newStatus;
        emit accessAnswered(granted);
    }

    bool capturesOpen = true;
    bool capturesHaveVideo = true;
    // Every capture made, while it lives (a QPointer empties when it is gone).
    QList<QPointer<FakeCameraCapture>> captures;

private:
    std::shared_ptr<DesktopRecord> m_record;
    int m_status;
};

// A fingerprint reader whose requests the test answers.
class FakeBiometricContext : public BiometricContext {
public:
    bool canEvaluatePolicy(int) override { return canEvaluate; }
    void evaluatePolicy(int policy, const QString& reason) override {
        evaluatedPolicy = policy;
        evaluatedReason = reason;
    }
    void invalidate() override { invalidated = true; }
    void answer(bool success, int errorCode = NoError, const QString& description = QString()) {
        emit evaluated(success, errorCode, description);
    }

    bool canEvaluate = true;
    int evaluatedPolicy = 0;
    QString evaluatedReason;
    bool invalidated = false;
};

class FakeBiometrics : public Biometrics {
public:
    bool isAvailable() const override { return available; }
    std::unique_ptr<BiometricContext> newContext() override {
        auto context = std::make_unique<FakeBiometricContext>();
        context->canEvaluate = canEvaluate;
        contexts.append(context.get());
        return context;
    }

    bool available = true;
    bool canEvaluate = true;
    QList<FakeBiometricContext*> contexts;
};

// Makes the hot key, tray item, sleep notifier and camera doubles above the services, all reporting to one
// new record, which is returned.
inline std::shared_ptr<DesktopRecord> installFakeDesktop(int cameraStatus = Camera::Authorized) {
    auto record = std::make_shared<DesktopRecord>();
    Services::setHotKeyFactory([record] { return std::make_unique<FakeHotKey>(record); });
    Services::setStatusItemFactory([record] { return std::make_unique<FakeStatusItem>(record); });
    Services::setSleepNotifierFactory([record] { return std::make_unique<FakeSleepNotifier>(record); });
    Services::setCamera(std::make_unique<FakeCamera>(record, cameraStatus));
    return record;
}

} // namespace platform::fake
