#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace platform {
class ProcessExitWatcher;
}

namespace kestrix {

// Observes the "terminated" state of one running instance of the main program.
class MainProgramObserver : public QObject {
    Q_OBJECT

public:
    // `pid`: the instance to observe.
    explicit MainProgramObserver(qint64 pid, QObject* parent = nullptr);
    ~MainProgramObserver() override;

    // Starts reporting changes of `keyPath`; "terminated" is the only state of a process there is to observe.
    // A process that has ended already is reported at once, from the event loop.
    void addObserver(const QString& keyPath);
    void removeObserver(const QString& keyPath);

    qint64 pid() const { return m_pid; }

    // The observed instance's "terminated" state changed: start the main program again and watch it.
    bool Event_observedValueForKeyPathChanged(const QString& keyPath, qint64 object, const QVariantMap& change);

private:
    void reportTerminated();

    qint64 m_pid = 0;
    bool m_observing = false;
    std::unique_ptr<platform::ProcessExitWatcher> m_watcher;
};

} // namespace kestrix
