#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace AnimationKit {

class Coordinator;

// One animation of one item, held weakly: a task never keeps its window or control alive, and a task
// whose item has gone counts as cancelled. A task decides by itself when it has reached its end
// (Completed) and may name the task that follows it. Its progress shows in three events, raised by
// Perform: Started at the first frame, Perform at every frame, Completed after the final one.
// Tasks are shared: make them with std::make_shared, as the coordinator and the chain hold them so.
class Task : public QObject, public std::enable_shared_from_this<Task> {
    Q_OBJECT

public:
    Task() = default;
    ~Task() override = default;

    bool Cancelled() const;
    // Microseconds since the first frame (since the clock's zero before it).
    double ElapsedTime() const;
    QObject* Item() const;
    void setItem(QObject* item);
    double LastFrameTime() const { return m_lastFrameTime; }
    bool Started() const { return m_lastFrameTime > 0; }

    std::shared_ptr<Task> NextTask() const { return m_nextTask; }
    // Null cuts the chain after this task; any other task is appended at the end of the chain. A task
    // that would make the chain lead back into itself is refused (false), and the chain is unchanged.
    bool setNextTask(const std::shared_ptr<Task>& task);

    // The next tick drops the task without a further frame.
    virtual void Cancel();
    // True once the task has reached its end.
    virtual bool Completed() = 0;
    // One frame; the last one has final true. Nothing happens once the item has gone.
    virtual void Perform(bool final);
    // Hands the task to the shared coordinator, or to the given one.
    virtual void Run();
    virtual void Run(Coordinator* coordinator);

signals:
    void StartedEvent();
    void PerformEvent(bool final);
    void CompletedEvent();

protected:
    // A task class's own handlers of its events, run before the events reach anyone else.
    virtual void Event_Started() {}
    virtual void Event_Perform(bool) {}

private:
    QPointer<QObject> m_item;
    bool m_cancelled = false;
    double m_lastFrameTime = 0;
    std::shared_ptr<Task> m_nextTask;
    double m_startTime = 0;
};

} // namespace AnimationKit
