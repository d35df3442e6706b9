#include "widgets/effects/AnimationCoordinator.h"
#include "widgets/effects/Curve.h"
#include "widgets/effects/MoveTask.h"

#include "frame_clock.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace AnimationKit;

namespace {

// A control on a parent, moved by a task whose frames the test gives one by one on a fake clock.
class MoveTaskFrames : public ::testing::Test {
protected:
    void SetUp() override {
        m_control = new QWidget(&m_parent);
        m_control->setGeometry(100, 50, 100, 40);
    }
    void tickAt(qint64 ms) { m_clock.tickAt(m_coordinator, ms); }

    FrameClock m_clock;
    QWidget m_parent;
    QWidget* m_control = nullptr;
    Coordinator m_coordinator;
};

} // namespace

TEST_F(MoveTaskFrames, PositionsRoundDownSizesRoundUpAndTheEndIsExact) {
    auto task = std::make_shared<MoveTask>(m_control);
    task->DurationInSeconds = 0.1; // Linear curve by default
    task->setLeft(200);
    task->setWidth(200);
    EXPECT_EQ(task->AnimationKeys(), quint64(MoveTask::KeyLeft | MoveTask::KeyWidth));
    EXPECT_FALSE(task->OriginalRect());
    task->Run(&m_coordinator);

    tickAt(0);
    EXPECT_EQ(task->OriginalRect(), (Rect{100, 50, 100, 40}));
    EXPECT_EQ(m_control->geometry(), QRect(100, 50, 100, 40));
    tickAt(25); // a quarter of the way: 122.65625
    EXPECT_EQ(m_control->geometry(), QRect(122, 50, 123, 40));
    tickAt(50);
    EXPECT_EQ(m_control->geometry(), QRect(150, 50, 150, 40));
    m_control->move(m_control->x(), 7); // an edge the task does not animate is never written
    tickAt(100);
    EXPECT_EQ(m_control->geometry(), QRect(200, 7, 200, 40));
    EXPECT_EQ(m_coordinator.taskCount(), 0);
}

TEST_F(MoveTaskFrames, FractionalDestinationsTruncateOnTheLastFrameOnly) {
    auto task = std::make_shared<MoveTask>(m_control);
    task->DurationInSeconds = 0.1;
    task->setCurve(Curve::CreateFromPreset(Curve::EaseInOut));
    ASSERT_TRUE(task->SetDestination(Rect{-3.5, 50, 99.5, 40}));
    EXPECT_EQ(task->AnimationKeys(), quint64(MoveTask::KeyLeft | MoveTask::KeyWidth));
    EXPECT_EQ(task->Left(), -3); // the destination's, truncated
    task->Run(&m_coordinator);
    tickAt(0);
    tickAt(100);
    EXPECT_EQ(m_control->geometry(), QRect(-3, 50, 99, 40));
}

TEST_F(MoveTaskFrames, NoDestinationWritesNothingAndStillFinishes) {
    auto task = std::make_shared<MoveTask>(m_control);
    task->DurationInSeconds = 0.05;
    ASSERT_TRUE(task->SetDestination(m_control->geometry()));
    EXPECT_EQ(task->AnimationKeys(), 0u);
    int completed = 0;
    QObject::connect(task.get(), &Task::CompletedEvent, &m_parent, [&] { ++completed; });
    task->Run(&m_coordinator);
    tickAt(0);
    m_control->move(1, 2);
    tickAt(50);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(m_control->pos(), QPoint(1, 2));
}

TEST_F(MoveTaskFrames, ZeroDurationEndsInTheFirstTickOnTheDestination) {
    auto task = std::make_shared<MoveTask>(m_control);
    task->DurationInSeconds = 0;
    task->setTop(80);
    task->setHeight(10);
    task->Run(&m_coordinator);
    tickAt(0);
    EXPECT_EQ(m_control->geometry(), QRect(100, 80, 100, 10));
    EXPECT_EQ(m_coordinator.taskCount(), 0);
}

TEST_F(MoveTaskFrames, ADestroyedControlStopsTheTaskWithoutAFinalFrame) {
    auto task = std::make_shared<MoveTask>(m_control);
    task->DurationInSeconds = 0.1;
    task->setLeft(300);
    int completed = 0;
    QObject::connect(task.get(), &Task::CompletedEvent, &m_parent, [&] { ++completed; });
    task->Run(&m_coordinator);
    tickAt(0);
    delete m_control;
    tickAt(100);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(m_coordinator.taskCount(), 0);
    EXPECT_FALSE(task->SetDestination(Rect{1, 2, 3, 4}));
    EXPECT_EQ(task->AnimationKeys(), 0u);
}

TEST_F(MoveTaskFrames, KeysTakeTheirLowEightBits) {
    MoveTask task(m_control);
    task.EnableValues({1, 8});
    EXPECT_TRUE(task.AnimateLeft());
    EXPECT_TRUE(task.AnimateHeight());
    task.DisableValues({9});
    EXPECT_EQ(task.AnimationKeys(), 0u);
    task.EnableValues({257});
    EXPECT_EQ(task.AnimationKeys(), 1u);
    task.setAnimateWidth(true);
    task.setAnimateLeft(false);
    EXPECT_EQ(task.AnimationKeys(), 4u);
}
