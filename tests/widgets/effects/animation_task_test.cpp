#include "widgets/effects/AnimationCoordinator.h"
#include "widgets/effects/AnimationKit.h"
#include "widgets/effects/AnimationTask.h"

#include "frame_clock.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace AnimationKit;

namespace {

// A task that ends `duration` microseconds after its first frame and writes down what happens to it.
class RecordingTask : public Task {
public:
    RecordingTask(QObject* item, QString name, double duration, QStringList* journal)
        : m_name(std::move(name)), m_duration(duration), m_journal(journal) {
        setItem(item);
        connect(this, &Task::StartedEvent, this, [this] { m_journal->append(m_name + ":Started"); });
        connect(this, &Task::PerformEvent, this,
                [this](bool final) { m_journal->append(m_name + (final ? ":Final" : ":Frame")); });
        connect(this, &Task::CompletedEvent, this, [this] { m_journal->append(m_name + ":Completed"); });
    }

    bool Completed() override { return ElapsedTime() >= m_duration; }

private:
    QString m_name;
    double m_duration;
    QStringList* m_journal;
};

class AnimationTasks : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&m_coordinator, &Coordinator::TaskRemoved, &m_item,
                         [this](Task* task) { m_removed.append(task); });
    }
    std::shared_ptr<RecordingTask> task(const QString& name, double durationMs, QObject* item = nullptr) {
        return std::make_shared<RecordingTask>(item != nullptr ? item : &m_item, name, durationMs * 1000, &m_journal);
    }

    void tickAt(qint64 ms) { m_clock.tickAt(m_coordinator, ms); }

    FrameClock m_clock;
    QObject m_item;
    Coordinator m_coordinator;
    QStringList m_journal;
    QList<Task*> m_removed;
};

} // namespace

TEST_F(AnimationTasks, FramesComeAFramePeriodApartAndTheLastOneCompletes) {
    auto a = task("a", 50);
    a->Run(&m_coordinator);
    EXPECT_TRUE(m_coordinator.isTicking());
    EXPECT_FALSE(a->Started());

    tickAt(0);  // first tick: always a frame
    tickAt(10); // 10 ms < 16.67 ms: none
    tickAt(20);
    tickAt(30);
    tickAt(40);
    EXPECT_EQ(m_journal, QStringList({"a:Started", "a:Frame", "a:Frame", "a:Frame"}));
    EXPECT_EQ(m_coordinator.taskCount(), 1);

    // At 50 ms: no regular frame (only 10 ms since the last), then the final one.
    tickAt(50);
    EXPECT_EQ(m_journal.mid(4), QStringList({"a:Final", "a:Completed"}));
    EXPECT_EQ(m_coordinator.taskCount(), 0);
    EXPECT_FALSE(m_coordinator.isTicking());
    EXPECT_EQ(m_removed, QList<Task*>({a.get()}));
}

TEST_F(AnimationTasks, ATaskDueForAFrameAndItsEndGetsBothInOneTick) {
    auto a = task("a", 30);
    a->Run(&m_coordinator);
    tickAt(0);
    tickAt(40);
    EXPECT_EQ(m_journal, QStringList({"a:Started", "a:Frame", "a:Frame", "a:Final", "a:Completed"}));
}

TEST_F(AnimationTasks, CancelledAndOrphanedTasksAreDroppedWithoutAFrame) {
    auto item = std::make_unique<QObject>();
    auto cancelled = task("cancelled", 100);
    auto orphaned = task("orphaned", 100, item.get());
    auto follower = task("follower", 10);
    ASSERT_TRUE(cancelled->setNextTask(follower));
    cancelled->Run(&m_coordinator);
    orphaned->Run(&m_coordinator);
    tickAt(0);
    m_journal.clear();

    cancelled->Cancel();
    EXPECT_EQ(m_coordinator.taskCount(), 2); // out only at the next tick
    item.reset();
    EXPECT_TRUE(orphaned->Cancelled());
    tickAt(20);
    EXPECT_TRUE(m_journal.isEmpty());
    EXPECT_EQ(m_coordinator.taskCount(), 0); // the follower of a dropped task never starts
    EXPECT_EQ(m_removed, QList<Task*>({orphaned.get(), cancelled.get()}));
    EXPECT_FALSE(m_coordinator.isTicking());
}

TEST_F(AnimationTasks, NextTasksRunInChainOrderAndALoopIsRefused) {
    auto a = task("a", 0);
    auto b = task("b", 0);
    auto c = task("c", 0);
    ASSERT_TRUE(a->setNextTask(b));
    ASSERT_TRUE(a->setNextTask(c)); // appended after b
    EXPECT_EQ(b->NextTask(), c);
    // Anything that would lead the chain back into itself.
    EXPECT_FALSE(a->setNextTask(a));
    EXPECT_FALSE(a->setNextTask(b));
    EXPECT_FALSE(c->setNextTask(a));
    EXPECT_FALSE(b->setNextTask(a));
    EXPECT_EQ(c->NextTask(), nullptr);

    QList<Task*> added;
    QObject::connect(&m_coordinator, &Coordinator::TaskAdded, &m_item, [&](Task* t) { added.append(t); });
    a->Run(&m_coordinator);
    for (int ms = 0; ms <= 100 && m_coordinator.taskCount() > 0; ms += 10) {
        tickAt(ms);
    }
    EXPECT_EQ(m_journal, QStringList({"a:Started", "a:Frame", "a:Final", "a:Completed", "b:Started", "b:Frame",
                                      "b:Final", "b:Completed", "c:Started", "c:Frame", "c:Final", "c:Completed"}));
    EXPECT_EQ(added, QList<Task*>({a.get(), b.get(), c.get()}));

    // Cutting the chain after a leaves it alone.
    auto d = task("d", 0);
    ASSERT_TRUE(d->setNextTask(a));
    ASSERT_TRUE(d->setNextTask(nullptr));
    EXPECT_EQ(d->NextTask(), nullptr);
}

TEST_F(AnimationTasks, AFrameRateBelowOneIsRefused) {
    m_coordinator.setFramesPerSecond(0);
    m_coordinator.setFramesPerSecond(-5);
    EXPECT_EQ(m_coordinator.FramesPerSecond(), 60);

    m_coordinator.setFramesPerSecond(30);
    auto a = task("a", 1000);
    a->Run(&m_coordinator);
    tickAt(0);
    tickAt(20);
    tickAt(30);
    tickAt(40);
    EXPECT_EQ(m_journal.count("a:Frame"), 2); // at 0 and 40 ms, 33.3 ms apart
}

TEST_F(AnimationTasks, ATaskAddedTwiceIsDrivenTwiceAndTheTimerRestarts) {
    auto a = task("a", 0);
    a->Run(&m_coordinator);
    a->Run(&m_coordinator);
    tickAt(0);
    EXPECT_EQ(m_journal.count("a:Final"), 2);
    EXPECT_EQ(m_removed.size(), 2);
    EXPECT_FALSE(m_coordinator.isTicking());

    auto b = task("b", 0);
    b->Run(&m_coordinator);
    EXPECT_TRUE(m_coordinator.isTicking());
}

TEST_F(AnimationTasks, TheSharedCoordinatorIsOneAndTheClockIsInMicroseconds) {
    EXPECT_EQ(SharedCoordinator(), SharedCoordinator());
    EXPECT_EQ(now(), double(m_clock.start().toMSecsSinceEpoch()) * 1000);
    auto a = task("a", 10);
    EXPECT_EQ(a->ElapsedTime(), now()); // nothing started yet
}
