#include "core/Clock.h"

#include "platform/Services.h"

QDateTime Clock::currentDateTime() {
    if (const Clock* clock = platform::Services::find<Clock>()) {
        return clock->now();
    }
    return QDateTime::currentDateTime();
}

void Clock::setInstance(std::unique_ptr<Clock> clock) {
    platform::Services::install<Clock>(std::move(clock));
}

QDateTime Clock::now() const {
    return QDateTime::currentDateTime();
}
