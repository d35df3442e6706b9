#pragma once

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace AnimationKit {

class Task;

// Drives its tasks on a 10 ms timer: every tick drops the cancelled tasks, gives each task a frame when
// a frame period has passed since its last one, and finishes the tasks that report completion, starting
// their next tasks. The timer runs only while there are tasks.
class Coordinator : public QObject {
    Q_OBJECT

public:
    static constexpr int kTickMs = 10;

    explicit Coordinator(QObject* parent = nullptr);
    ~Coordinator() override;

    // Appends the task (a task added twice is driven twice) and starts the ticks.
    virtual void AddTask(const std::shared_ptr<Task>& task);

    qint64 FramesPerSecond() const { return m_framesPerSecond; }
    // Rates below 1 are refused: the frame period divides by the rate.
    void setFramesPerSecond(qint64 framesPerSecond);

    int taskCount() const { return int(m_tasks.size()); }
    bool isTicking() const { return m_animator.isActive(); }

    // One tick; the timer calls it, tests may too.
    void Animator_Action();

signals:
    void TaskAdded(AnimationKit::Task* task);
    void TaskRemoved(AnimationKit::Task* task);

private:
    // Microseconds between two frames of one task.
    double FramePeriod() const;

    QTimer m_animator;
    qint64 m_framesPerSecond = 60;
    std::vector<std::shared_ptr<Task>> m_tasks;
    bool m_ticking = false;
};

} // namespace AnimationKit
