#include "protection/PhotoCaptureSession.h"

#include "platform/Camera.h"

PhotoCaptureSession::PhotoCaptureSession(std::unique_ptr<platform::CameraCapture> capture)
    : m_capture(std::move(capture)) {}

PhotoCaptureSession::~PhotoCaptureSession() {
    if (!m_capture) {
        return;
    }
    stopRunning();
    // The session may end inside one of the capture's own signals.
    m_capture.release()->deleteLater();
}

bool PhotoCaptureSession::addInput() {
    return m_capture && m_capture->open();
}

void PhotoCaptureSession::startRunning() {
    if (m_capture && !m_running) {
        m_capture->startRunning();
        m_running = true;
    }
}

void PhotoCaptureSession::stopRunning() {
    if (m_capture && m_running) {
        m_capture->stopRunning();
        m_running = false;
    }
}

bool PhotoCaptureSession::hasVideoConnection() const {
    return m_capture && m_running && m_capture->hasVideoConnection();
}

void PhotoCaptureSession::captureStillImageAsynchronously(std::function<void(const QByteArray&)> completed) {
    if (!m_capture) {
        return;
    }
    QObject::connect(
        m_capture.get(), &platform::CameraCapture::stillCaptured, m_capture.get(),
        [completed = std::move(completed)](const QByteArray& jpeg) { completed(jpeg); }, Qt::SingleShotConnection);
    m_capture->captureStill();
}
