#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

namespace platform {
class CameraCapture;
}

// One capture session of the intruder photo: its device input and still-image output come with it.
// Destroying a session that still runs stops the camera.
class PhotoCaptureSession {
public:
    explicit PhotoCaptureSession(std::unique_ptr<platform::CameraCapture> capture);
    ~PhotoCaptureSession();
    PhotoCaptureSession(const PhotoCaptureSession&) = delete;
    PhotoCaptureSession& operator=(const PhotoCaptureSession&) = delete;

    // False when there is no camera, or its device cannot be used.
    bool addInput();
    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_running; }
    bool hasVideoConnection() const;
    // Asks for one still; `completed` gets its JPEG data when it comes.
    void captureStillImageAsynchronously(std::function<void(const QByteArray&)> completed);

private:
    std::unique_ptr<platform::CameraCapture> m_capture;
    bool m_running = false;
};
