#pragma once

#include <QObject>

namespace platform {

// Tells the program that the computer is about to sleep, and holds the sleep back until the handler has
// run.
class SleepNotifier : public QObject {
    Q_OBJECT

public:
    virtual bool isValid() const = 0;
    // Whether sleepDemand is raised at all.
    virtual void setCallEvents(bool on) = 0;
    // How long the system waits for the handler of sleepDemand before it sleeps all the same.
    virtual int sleepDelayMs() const { return kDefaultSleepDelayMs; }

    static constexpr int kDefaultSleepDelayMs = 5000;

signals:
    void sleepDemand();
};

} // namespace platform
