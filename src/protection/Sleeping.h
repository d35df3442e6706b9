#pragma once

#include <QObject>

#include <memory>

namespace platform {
class SleepNotifier;
}

// Tells the program that the computer is about to sleep, and quits the protected applications then when
// the user asked for it.
class Sleeping : public QObject {
    Q_OBJECT

public:
    static constexpr int kAfterQuitMs = 1500;

    Sleeping();
    ~Sleeping() override;

    bool Valid() const;
    void setCallEvents(bool on);

    // The computer is about to sleep: with "Close all Protected Apps before sleep" on and no
    // lock window up, every protected application is asked to quit. Returns within the delay the
    // system grants before it sleeps.
    void Event_SleepDemand();

signals:
    void SleepDemand();

private:
    std::unique_ptr<platform::SleepNotifier> m_notifier;
};
