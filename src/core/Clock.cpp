#include "core/Clock.h"

namespace {

std::unique_ptr<Clock>& installed() {
    static std::unique_ptr<Clock> clock;
    return clock;
}

} // namespace

QDateTime Clock::currentDateTime() {
    if (const auto& clock = installed()) {
        return clock->now();
    }
    return QDateTime::currentDateTime();
}

void Clock::setInstance(std::unique_ptr<Clock> clock) {
    installed() = std::move(clock);
}

void Clock::resetInstance() {
    installed().reset();
}

QDateTime Clock::now() const {
    return QDateTime::currentDateTime();
}
