#include "protection/TakePhotoThread.h"

#include "core/Intervals.h"

#include <QTimer>

TakePhotoThread::TakePhotoThread(QObject* parent) : QObject(parent) {}

void TakePhotoThread::Run() {
    if (m_running) {
        return;
    }
    m_running = true;
    QTimer::singleShot(0, this, [this] {
        if (RunHandler) {
            RunHandler(this);
        } else {
            end();
        }
    });
}

void TakePhotoThread::yieldTicks(int ticks, std::function<void()> next) {
    // More than `ticks` ticks: one millisecond past the last of them.
    QTimer::singleShot(ticks * 1000 / Intervals::current().ticksPerSecond + 1, this, std::move(next));
}

void TakePhotoThread::end() {
    m_running = false;
}
