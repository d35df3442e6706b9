#include "protection/Sleeping.h"

#include "platform/DesktopServices.h"
#include "platform/SleepNotifier.h"

Sleeping::Sleeping() : m_notifier(platform::Services::newSleepNotifier()) {
    connect(m_notifier.get(), &platform::SleepNotifier::sleepDemand, this, &Sleeping::SleepDemand);
}

Sleeping::~Sleeping() = default;

bool Sleeping::Valid() const {
    return m_notifier->isValid();
}

void Sleeping::setCallEvents(bool on) {
    m_notifier->setCallEvents(on);
}
