#include "widgets/effects/AnimationKit.h"

#include "core/Clock.h"
#include "widgets/effects/AnimationCoordinator.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace AnimationKit {
namespace {

// A window whose content area is sized apart from its menu bar and toolbars says so through this
// property; its animated size is the content's.
const char* const kContentSize = "contentSize";

QSize windowSize(const QWidget* window) {
    const QVariant content = window->property(kContentSize);
    if (content.isValid() && content.canConvert<QSize>()) {
        return content.toSize();
    }
    return window->size();
}

} // namespace

double now() {
    return double(Clock::currentDateTime().toMSecsSinceEpoch()) * 1000.0;
}

Coordinator* SharedCoordinator() {
    // Parented to the application object, so that its timer goes before the application does.
    static QPointer<Coordinator> shared;
    if (!shared) {
        shared = new Coordinator(QCoreApplication::instance());
    }
    return shared;
}

std::optional<Rect> itemRect(const QObject* item) {
    const auto* widget = qobject_cast<const QWidget*>(item);
    if (widget == nullptr) {
        return std::nullopt;
    }
    if (widget->isWindow()) {
        // A window's position is its client area's: the frame's is not known while it is hidden, and
        // mixing the two moves the window by the title bar's height.
        const QSize size = windowSize(widget);
        const QPoint client = widget->geometry().topLeft();
        return Rect{double(client.x()), double(client.y()), double(size.width()), double(size.height())};
    }
    const QRect geometry = widget->geometry();
    return Rect{double(geometry.x()), double(geometry.y()), double(geometry.width()), double(geometry.height())};
}

void applyItemRect(QObject* item, const Rect& rect, unsigned keys) {
    auto* widget = qobject_cast<QWidget*>(item);
    if (widget == nullptr) {
        return;
    }
    const int left = int(rect.Left);
    const int top = int(rect.Top);
    const int width = int(rect.Width);
    const int height = int(rect.Height);
    if (widget->isWindow()) {
        // One request per frame: a move and a resize sent apart reach the window manager apart, and the
        // far edge jumps in between.
        QRect client = widget->geometry();
        const QSize content = windowSize(widget);
        const QSize chrome = client.size() - content;
        client.moveTo((keys & 1) ? left : client.x(), (keys & 2) ? top : client.y());
        const QSize size((keys & 4) ? width : content.width(), (keys & 8) ? height : content.height());
        client.setSize(size + chrome);
        widget->setGeometry(client);
        // A hidden window lays out its content only when told to.
        if (!widget->isVisible() && widget->property(kContentSize).isValid() && windowSize(widget) != size) {
            widget->setProperty(kContentSize, size);
        }
        return;
    }
    if (keys & 1) {
        widget->move(left, widget->y());
    }
    if (keys & 2) {
        widget->move(widget->x(), top);
    }
    if (keys & 4) {
        widget->resize(width, widget->height());
    }
    if (keys & 8) {
        widget->resize(widget->width(), height);
    }
}

} // namespace AnimationKit
