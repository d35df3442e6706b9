#include "widgets/effects/AnimationCoordinator.h"
#include "widgets/effects/AnimationKit.h"
#include "widgets/effects/FadeModule.h"
#include "widgets/effects/MoveTask.h"
#include "widgets/effects/WindowResize.h"

#include "mock/MockClock.h"
#include "platform/Services.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct ResizeCase {
    int left;
    int width;
    int newWidth;
    int expectedLeft;
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.width << " wide at " << c.left << " to " << c.newWidth;
}

class ResizeKeepsCentre : public ::testing::TestWithParam<ResizeCase> {};

} // namespace

TEST_P(ResizeKeepsCentre, AroundTheCentre) {
    const ResizeCase& c = GetParam();
    QWidget window;
    window.setGeometry(c.left, 40, c.width, 300);
    const QPoint start = window.pos();
    const int frameLeft = start.x() - c.left; // the frame's offset, should the platform add one

    EXPECT_TRUE(effects::ResizeWindow(&window, c.newWidth, 450));
    EXPECT_EQ(window.size(), QSize(c.newWidth, 450));
    EXPECT_EQ(window.x(), c.expectedLeft + frameLeft);
    EXPECT_EQ(window.y(), start.y() - 75); // half of the 150 it grew, above and below
}

INSTANTIATE_TEST_SUITE_P(Widths, ResizeKeepsCentre,
                         ::testing::Values(ResizeCase{100, 813, 950, 31}, ResizeCase{100, 1100, 950, 175},
                                           ResizeCase{10, 701, 950, -115}, ResizeCase{200, 600, 600, 200}));

// Halves of odd changes cannot both be whole pixels; the window still comes back where it was, however often
// it goes back and forth, and neither drifts aside nor grows downward only.
TEST(ResizeWindow, BackAndForthEndsWhereItBegan) {
    QWidget window;
    window.setGeometry(100, 101, 813, 501);
    const QRect start = window.geometry();
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(effects::ResizeWindow(&window, 950, 500));
        EXPECT_LE(std::abs(window.geometry().center().y() - start.center().y()), 1) << "round " << round;
        ASSERT_TRUE(effects::ResizeWindow(&window, 813, 501));
        EXPECT_EQ(window.geometry(), start) << "after round " << round;
    }
}

// Left edge and width change in one request per frame: sent apart, the far edge jumps back and forth.
TEST(ResizeWindow, EdgesMoveOnlyTheWayTheWindowGrows) {
    QWidget window;
    window.setGeometry(100, 140, 813, 300);
    window.show();
    QList<QRect> seen;
    struct Recorder : QObject {
        QList<QRect>* seen;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
                seen->append(static_cast<QWidget*>(watched)->geometry());
            }
            return false;
        }
    } recorder;
    recorder.seen = &seen;
    window.installEventFilter(&recorder);
    const QRect start = window.geometry();

    EXPECT_TRUE(effects::ResizeWindow(&window, 950, 400));
    ASSERT_GT(seen.size(), 2);
    QRect last = start;
    for (const QRect& step : seen) {
        EXPECT_LE(step.left(), last.left());
        EXPECT_GE(step.right(), last.right());
        EXPECT_LE(step.top(), last.top());
        EXPECT_GE(step.bottom(), last.bottom());
        last = step;
    }
    EXPECT_EQ(window.geometry(), QRect(31, 90, 950, 400));
}

TEST(ResizeWindow, TakesAQuarterSecondEvenWithoutAChangeOfSize) {
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(effects::ResizeWindow(&window, 400, 300));
    EXPECT_GE(timer.elapsed(), 240);
    EXPECT_EQ(window.geometry().size(), QSize(400, 300));
}

TEST(ResizeWindow, AWindowHiddenMidwayStillEndsOnItsSize) {
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    window.show();
    QObject::connect(AnimationKit::SharedCoordinator(), &AnimationKit::Coordinator::TaskAdded, &window,
                     [&window](AnimationKit::Task* task) {
                         QObject::connect(task, &AnimationKit::Task::StartedEvent, &window, &QWidget::hide);
                     });
    EXPECT_TRUE(effects::ResizeWindow(&window, 500, 350));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(500, 350));
}

TEST(ResizeWindow, AWindowThatGoesAwayEndsTheWait) {
    QPointer<QWidget> window = new QWidget();
    window->setGeometry(100, 100, 400, 300);
    window->show();
    QObject guard;
    QObject::connect(AnimationKit::SharedCoordinator(), &AnimationKit::Coordinator::TaskAdded, &guard,
                     [&window, &guard](AnimationKit::Task* task) {
                         QObject::connect(task, &AnimationKit::Task::StartedEvent, &guard,
                                          [&window] { QTimer::singleShot(0, [&window] { delete window.data(); }); });
                     });
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(effects::ResizeWindow(window, 500, 350));
    EXPECT_TRUE(window.isNull());
    EXPECT_LT(timer.elapsed(), effects::kResizeWaitLimitMs);
}

TEST(ResizeWindow, AClockThatStandsStillCannotHoldTheProgram) {
    MockClock::install(QDateTime(QDate(2026, 5, 1), QTime(12, 0)));
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    EXPECT_FALSE(effects::ResizeWindow(&window, 600, 200));
    platform::Services::reset();
    // Put on its size once the wait has given up.
    EXPECT_EQ(window.size(), QSize(600, 200));
    EXPECT_EQ(window.x(), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return AnimationKit::SharedCoordinator()->taskCount() == 0; }));
}

TEST(FadeModule, FadeOutThenInEndsFullyVisibleWithoutMovingTheControl) {
    QWidget window;
    window.resize(200, 100);
    auto* control = new QLabel(QStringLiteral("page"), &window);
    control->setGeometry(10, 10, 100, 30);
    control->setAutoFillBackground(true);
    QPalette white = control->palette();
    white.setColor(QPalette::Window, Qt::white);
    control->setPalette(white);
    const QColor background = window.palette().color(QPalette::Window);
    ASSERT_NE(background, QColor(Qt::white));
    window.show();
    auto colourAtControl = [&] {
        return window.grab().toImage().pixelColor(12, 12);
    };
    EXPECT_EQ(FadeModule::opacity(control), 1.0);
    EXPECT_EQ(colourAtControl(), QColor(Qt::white));

    FadeModule::FadeOut(control);
    QTRY_COMPARE_WITH_TIMEOUT(FadeModule::opacity(control), 0.0, 5000);
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(control->isEnabled());
    EXPECT_EQ(control->geometry(), QRect(10, 10, 100, 30));
    EXPECT_EQ(colourAtControl(), background);
    // Faded out, it stays faded where it moves.
    control->move(12, 10);
    EXPECT_EQ(colourAtControl(), background);

    FadeModule::FadeIn(control);
    QTRY_COMPARE_WITH_TIMEOUT(FadeModule::opacity(control), 1.0, 5000);
    EXPECT_EQ(colourAtControl(), QColor(Qt::white));
    // A fade-in that follows a fade-out at once wins over it.
    FadeModule::FadeOut(control);
    FadeModule::FadeIn(control);
    QTest::qWait(FadeModule::kFadeMs + 100);
    EXPECT_EQ(FadeModule::opacity(control), 1.0);
}
