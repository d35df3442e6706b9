#include "widgets/effects/WindowResize.h"

#include "widgets/effects/AnimationCoordinator.h"
#include "widgets/effects/Curve.h"
#include "widgets/effects/MoveTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointF>
#include <QRect>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace effects {
namespace {

// Where the last resize put the window, and the exact centre it kept.
const char* const kResizedTo = "sentrelResizedTo";
const char* const kResizeCentre = "sentrelResizeCentre";

QRect rectOf(const AnimationKit::Rect& rect) {
    return QRect(int(rect.Left), int(rect.Top), int(rect.Width), int(rect.Height));
}

// How long the window manager may take to confirm where the last resize put the window: until then the window
// reports a place the resize passed through. A busy machine's window manager can take most of a second; the
// wait is over at once in the usual case, and only the first switch after the user moved the window waits it
// out.
constexpr int kSettleMs = 1000;

// The centre to keep: the one the last resize kept while the window still stands where that resize put
// it, else the window's own.
QPointF centreOf(QWidget* window, AnimationKit::Rect& current) {
    const QVariant resizedTo = window->property(kResizedTo);
    if (resizedTo.isValid() && resizedTo.toRect() != rectOf(current)) {
        QElapsedTimer waited;
        waited.start();
        while (rectOf(current) != resizedTo.toRect() && waited.elapsed() < kSettleMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
            current = AnimationKit::itemRect(window).value_or(current);
        }
    }
    if (resizedTo.toRect() == rectOf(current)) {
        return window->property(kResizeCentre).toPointF();
    }
    return QPointF(current.Left + current.Width / 2.0, current.Top + current.Height / 2.0);
}

} // namespace

bool ResizeWindow(QWidget* window, qint64 width, qint64 height) {
    using namespace AnimationKit;
    std::optional<Rect> current = itemRect(window);
    if (!current) {
        return false;
    }

    const QPointF centre = centreOf(window, *current);
    const QRect target(int(std::floor(centre.x() - double(width) / 2.0)),
                       int(std::floor(centre.y() - double(height) / 2.0)), int(width), int(height));
    window->setProperty(kResizedTo, target);
    window->setProperty(kResizeCentre, centre);

    auto task = std::make_shared<MoveTask>(window);
    task->setCurve(Curve::CreateEaseInOut());
    task->DurationInSeconds = kResizeSeconds;
    task->setLeft(target.left());
    task->setTop(target.top());
    task->setWidth(width);
    task->setHeight(height);

    // The wait ends with this task, finished or dropped, never with a flag another task may own.
    bool ended = false;
    bool completed = false;
    QEventLoop loop;
    QObject::connect(task.get(), &Task::CompletedEvent, &loop, [&completed] { completed = true; });
    Coordinator* coordinator = SharedCoordinator();
    QObject::connect(coordinator, &Coordinator::TaskRemoved, &loop, [&, target = task.get()](Task* removed) {
        if (removed == target) {
            ended = true;
            loop.quit();
        }
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(kResizeWaitLimitMs);

    task->Run(coordinator);
    if (!ended) {
        loop.exec();
    }
    if (!ended) {
        task->Cancel();
        task->JumpToDestination();
    }
    return completed;
}

} // namespace effects
