#include "PidWatcher.h"

#include "platform/linux/ProcProcessTable.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kPollIntervalMs = 250;

// A zombie has ended; only its parent has not collected it yet.
bool isRunning(qint64 pid) {
    const std::optional<ProcessInfo> info = ProcProcessTable().process(pid);
    return info && info->state != 'Z' && info->state != 'X';
}

} // namespace

std::unique_ptr<ProcessExitWatcher> ProcessExitWatcher::create(QObject* parent) {
    return std::make_unique<PidWatcher>(parent);
}

PidWatcher::PidWatcher(QObject* parent) : ProcessExitWatcher(parent) {}

PidWatcher::~PidWatcher() {
    stop();
}

bool PidWatcher::watch(qint64 pid) {
    stop();
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        return false;
    }
    // Called through syscall(2) because older C libraries have no wrapper for it.
    UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0)));
    if (pidfd) {
        m_pid = pid;
        watchDescriptor(std::move(pidfd));
        return true;
    }
    if (errno == ESRCH || !isRunning(pid)) {
        return false;
    }
    // No pidfd here (kernel before 5.3, or refused by a sandbox).
    m_pid = pid;
    pollUntilEnded();
    return true;
}

bool PidWatcher::watch(const ProcessHandlePtr& handle) {
    stop();
    if (!handle || handle->hasEnded()) {
        return false;
    }
    m_pid = handle->pid();
    if (handle->endDescriptor() >= 0) {
        if (UniqueFd pidfd(::fcntl(handle->endDescriptor(), F_DUPFD_CLOEXEC, 0)); pidfd) {
            watchDescriptor(std::move(pidfd));
            return true;
        }
    }
    m_handle = handle;
    pollUntilEnded();
    return true;
}

void PidWatcher::pollUntilEnded() {
    m_pollTimer = new QTimer(this);
    connect(m_pollTimer, &QTimer::timeout, this, &PidWatcher::checkStillRunning);
    m_pollTimer->start(kPollIntervalMs);
}

void PidWatcher::watchDescriptor(UniqueFd pidfd) {
    m_pidfd = std::move(pidfd);
    m_notifier = new QSocketNotifier(m_pidfd.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PidWatcher::reportExit);
}

void PidWatcher::stop() {
    if (m_notifier) {
        // Possibly inside its own signal, so it is disposed of later; disabled, it no longer uses the pidfd.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    m_pidfd.reset();
    if (m_pollTimer) {
        m_pollTimer->stop();
        m_pollTimer->deleteLater();
        m_pollTimer = nullptr;
    }
    m_handle.reset();
    m_pid = 0;
}

void PidWatcher::reportExit() {
    const qint64 pid = m_pid;
    // Stopped first: a pidfd stays readable once the process has ended, and a slot may watch another one.
    stop();
    emit exited(pid);
}

void PidWatcher::checkStillRunning() {
    if (m_handle ? m_handle->hasEnded() : !isRunning(m_pid)) {
        reportExit();
    }
}

} // namespace platform
