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
        const QSize size = windowSize(widget);
        return Rect{double(widget->x()), double(widget->y()), double(size.width()), double(size.height())};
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
        // A window's position is its frame's, as move() and pos() agree on it.
        if (keys & 1) {
            widget->move(left, widget->y());
        }
        if (keys & 2) {
            widget->move(widget->x(), top);
        }
        const bool hasContentSize = widget->property(kContentSize).isValid();
        auto resizeTo = [&](QSize size) {
            if (hasContentSize) {
                widget->setProperty(kContentSize, size);
            } else {
                widget->resize(size);
            }
        };
        if (keys & 4) {
            resizeTo(QSize(width, windowSize(widget).height()));
        }
        if (keys & 8) {
            resizeTo(QSize(windowSize(widget).width(), height));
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
