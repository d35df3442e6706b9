#pragma once

#include <QObject>

#include <memory>

namespace platform {
class SleepNotifier;
}

// Tells the program that the computer is about to sleep.
class Sleeping : public QObject {
    Q_OBJECT

public:
    Sleeping();
    ~Sleeping() override;

    bool Valid() const;
    void setCallEvents(bool on);

signals:
    void SleepDemand();

private:
    std::unique_ptr<platform::SleepNotifier> m_notifier;
};
