#include "protection/PhotoTimer.h"

#include "core/Intervals.h"

#include <QTimer>

PhotoTimer::PhotoTimer(QObject* parent) : QObject(parent) {}

void PhotoTimer::Run() {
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

void PhotoTimer::yieldTicks(int ticks, std::function<void()> next) {
    // More than `ticks` ticks: one millisecond past the last of them.
    QTimer::singleShot(ticks * 1000 / Intervals::current().ticksPerSecond + 1, this, std::move(next));
}

void PhotoTimer::end() {
    m_running = false;
}
