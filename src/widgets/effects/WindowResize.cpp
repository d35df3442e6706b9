#include "widgets/effects/WindowResize.h"

#include "core/GlobalProperties.h"
#include "widgets/effects/AnimationCoordinator.h"
#include "widgets/effects/Curve.h"
#include "widgets/effects/MoveTask.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace GlobalMethodes {

bool ResizeWindow(QWidget* window, qint64 width, qint64 height) {
    using namespace AnimationKit;
    const std::optional<Rect> current = itemRect(window);
    if (!current) {
        return false;
    }
    GlobalProperties::animGedaan = false;

    auto task = std::make_shared<MoveTask>(window);
    task->setCurve(Curve::CreateEaseInOut());
    task->DurationInSeconds = kResizeSeconds;
    const qint64 widthChange = width - qint64(current->Width);
    task->setLeft(qint64(current->Left - double(widthChange) * 0.5));
    task->setTop(qint64(current->Top));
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

} // namespace GlobalMethodes
