#include "MainProgramObserver.h"

#include "helper/Relauncher.h"
#include "platform/ProcessExitWatcher.h"

#include <QTimer>

namespace kestrix {
namespace {
const QString kTerminated = QStringLiteral("terminated");
}

MainProgramObserver::MainProgramObserver(qint64 pid, QObject* parent)
    : QObject(parent), m_pid(pid), m_watcher(platform::ProcessExitWatcher::create()) {
    connect(m_watcher.get(), &platform::ProcessExitWatcher::exited, this, &MainProgramObserver::reportTerminated);
}

MainProgramObserver::~MainProgramObserver() = default;

void MainProgramObserver::addObserver(const QString& keyPath) {
    if (keyPath != kTerminated) {
        return;
    }
    m_observing = true;
    if (!m_watcher->watch(m_pid)) {
        // Ended before it could be watched: waiting for an end that has passed would leave it down for good.
        QTimer::singleShot(0, this, &MainProgramObserver::reportTerminated);
    }
}

void MainProgramObserver::removeObserver(const QString& keyPath) {
    if (keyPath == kTerminated) {
        m_observing = false;
        m_watcher->stop();
    }
}

bool MainProgramObserver::Event_observedValueForKeyPathChanged(const QString& keyPath, qint64 object,
                                                               const QVariantMap& change) {
    Q_UNUSED(keyPath);
    Q_UNUSED(object);
    Q_UNUSED(change);
    removeObserver(kTerminated);
    Relauncher::mainAppTerminated();
    return true;
}

void MainProgramObserver::reportTerminated() {
    if (!m_observing) {
        return;
    }
    Event_observedValueForKeyPathChanged(kTerminated, m_pid, {{QStringLiteral("new"), true}});
}

} // namespace kestrix
