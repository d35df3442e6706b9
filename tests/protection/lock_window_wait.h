#pragma once

#include "protection/LockWindow.h"

#include <QObject>
#include <QTimer>

#include <functional>

// Runs `action` once the lock window is up; the lock road shows it modally, so the test acts from a timer
// running inside that modal loop.
inline void whenLockWindowShows(std::function<void(LockWindow*)> action) {
    auto* poll = new QTimer();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        LockWindow* spinner = LockWindow::existingInstance();
        if (spinner != nullptr && spinner->isVisible()) {
            poll->stop();
            poll->deleteLater();
            action(spinner);
        }
    });
    poll->start();
}
