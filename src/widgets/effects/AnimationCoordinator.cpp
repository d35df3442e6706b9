#include "widgets/effects/AnimationCoordinator.h"

#include "widgets/effects/AnimationKit.h"
#include "widgets/effects/AnimationTask.h"

#include <QPointer>

namespace AnimationKit {

Coordinator::Coordinator(QObject* parent) : QObject(parent) {
    m_animator.setInterval(kTickMs);
    m_animator.setSingleShot(false);
    connect(&m_animator, &QTimer::timeout, this, &Coordinator::Animator_Action);
}

Coordinator::~Coordinator() = default;

void Coordinator::AddTask(const std::shared_ptr<Task>& task) {
    if (!task) {
        return;
    }
    m_tasks.push_back(task);
    emit TaskAdded(task.get());
    if (!m_animator.isActive()) {
        m_animator.start();
    }
}

void Coordinator::setFramesPerSecond(qint64 framesPerSecond) {
    if (framesPerSecond >= 1) {
        m_framesPerSecond = framesPerSecond;
    }
}

double Coordinator::FramePeriod() const {
    return 1000000.0 / double(qMax<qint64>(1, m_framesPerSecond));
}

void Coordinator::Animator_Action() {
    // A handler that spins the event loop lets the timer fire again; that tick waits for this one.
    if (m_ticking) {
        return;
    }
    m_ticking = true;
    std::vector<std::shared_ptr<Task>> removed;

    for (qsizetype i = qsizetype(m_tasks.size()) - 1; i >= 0; --i) {
        if (m_tasks[size_t(i)]->Cancelled()) {
            removed.push_back(m_tasks[size_t(i)]);
            m_tasks.erase(m_tasks.begin() + i);
        }
    }

    for (size_t i = 0; i < m_tasks.size(); ++i) {
        const std::shared_ptr<Task> task = m_tasks[i];
        if (now() - task->LastFrameTime() >= FramePeriod()) {
            task->Perform(false);
        }
    }

    for (qsizetype i = qsizetype(m_tasks.size()) - 1; i >= 0; --i) {
        if (size_t(i) >= m_tasks.size()) {
            continue;
        }
        const std::shared_ptr<Task> task = m_tasks[size_t(i)];
        if (!task->Completed()) {
            continue;
        }
        task->Perform(true);
        removed.push_back(task);
        m_tasks.erase(m_tasks.begin() + i);
        if (std::shared_ptr<Task> next = task->NextTask()) {
            AddTask(next);
        }
    }

    if (m_tasks.empty()) {
        m_animator.stop();
    }
    m_ticking = false;

    QPointer<Coordinator> self(this);
    for (const std::shared_ptr<Task>& task : removed) {
        emit TaskRemoved(task.get());
        if (!self) {
            return;
        }
    }
}

} // namespace AnimationKit
