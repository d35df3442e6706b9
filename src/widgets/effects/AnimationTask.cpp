#include "widgets/effects/AnimationTask.h"

#include "widgets/effects/AnimationCoordinator.h"
#include "widgets/effects/AnimationKit.h"

namespace AnimationKit {

bool Task::Cancelled() const {
    return m_cancelled || m_item.isNull();
}

double Task::ElapsedTime() const {
    return now() - m_startTime;
}

QObject* Task::Item() const {
    return m_item.data();
}

void Task::setItem(QObject* item) {
    m_item = item;
}

bool Task::setNextTask(const std::shared_ptr<Task>& task) {
    if (!task) {
        m_nextTask.reset();
        return true;
    }
    // Chains never loop, so both walks end; they must not meet.
    for (const Task* link = this; link != nullptr; link = link->m_nextTask.get()) {
        for (const Task* other = task.get(); other != nullptr; other = other->m_nextTask.get()) {
            if (link == other) {
                return false;
            }
        }
    }
    Task* last = this;
    while (last->m_nextTask) {
        last = last->m_nextTask.get();
    }
    last->m_nextTask = task;
    return true;
}

void Task::Cancel() {
    m_cancelled = true;
}

void Task::Perform(bool final) {
    if (m_item.isNull()) {
        return;
    }
    if (!Started()) {
        Event_Started();
        emit StartedEvent();
        m_startTime = now();
    }
    m_lastFrameTime = now();
    Event_Perform(final);
    emit PerformEvent(final);
    if (final) {
        emit CompletedEvent();
    }
}

void Task::Run() {
    Run(SharedCoordinator());
}

void Task::Run(Coordinator* coordinator) {
    if (coordinator != nullptr) {
        coordinator->AddTask(shared_from_this());
    }
}

} // namespace AnimationKit
