#include "protection/AVCaptureSessionMBS.h"

#include "platform/Camera.h"

AVCaptureSessionMBS::AVCaptureSessionMBS(std::unique_ptr<platform::CameraCapture> capture)
    : m_capture(std::move(capture)) {}

AVCaptureSessionMBS::~AVCaptureSessionMBS() {
    if (!m_capture) {
        return;
    }
    stopRunning();
    // The session may end inside one of the capture's own signals.
    m_capture.release()->deleteLater();
}

bool AVCaptureSessionMBS::addInput() {
    return m_capture && m_capture->open();
}

void AVCaptureSessionMBS::startRunning() {
    if (m_capture && !m_running) {
        m_capture->startRunning();
        m_running = true;
    }
}

void AVCaptureSessionMBS::stopRunning() {
    if (m_capture && m_running) {
        m_capture->stopRunning();
        m_running = false;
    }
}

bool AVCaptureSessionMBS::hasVideoConnection() const {
    return m_capture && m_running && m_capture->hasVideoConnection();
}

void AVCaptureSessionMBS::captureStillImageAsynchronously(std::function<void(const QByteArray&)> completed) {
    if (!m_capture) {
        return;
    }
    QObject::connect(
        m_capture.get(), &platform::CameraCapture::stillCaptured, m_capture.get(),
        [completed = std::move(completed)](const QByteArray& jpeg) { completed(jpeg); }, Qt::SingleShotConnection);
    m_capture->captureStill();
}
