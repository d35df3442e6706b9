#pragma once

#include "platform/ProcessExitWatcher.h"
#include "platform/linux/UniqueFd.h"

class QSocketNotifier;
class QTimer;

namespace platform {

// Waits for a process's end on a pidfd, which becomes readable when the process exits. Where the kernel
// offers no pidfd, it looks at /proc now and then instead.
class PidWatcher : public ProcessExitWatcher {
    Q_OBJECT

public:
    explicit PidWatcher(QObject* parent = nullptr);
    ~PidWatcher() override;

    bool watch(qint64 pid) override;
    bool watch(const ProcessHandlePtr& handle) override;
    void stop() override;

private:
    void reportExit();
    void checkStillRunning();
    void watchDescriptor(UniqueFd pidfd);
    void pollUntilEnded();

    qint64 m_pid = 0;
    UniqueFd m_pidfd;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_pollTimer = nullptr;
    ProcessHandlePtr m_handle; // polled when it offers no descriptor
};

} // namespace platform
