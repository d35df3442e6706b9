#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>

// Stands in for the screen reader's bridge: records every event handed on to it, with the text it carries
// (inserted or removed text, a new value). One at a time; the handler that was installed before comes back
// at the end. Qt offscreen has no accessibility to switch on, so its controls send nothing themselves:
// deliver() hands an event to whatever handlers stand in front of the bridge, as Qt would.
class AccessibilityEvents {
public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;
        int child;
        QString text;
    };

    AccessibilityEvents() {
        s_current = this;
        m_previous = QAccessible::installUpdateHandler(&record);
    }
    ~AccessibilityEvents() {
        QAccessible::installUpdateHandler(m_previous);
        s_current = nullptr;
    }

    static void deliver(QAccessibleEvent* event) {
        const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
        QAccessible::installUpdateHandler(current);
        if (current != nullptr) {
            current(event);
        }
    }
    AccessibilityEvents(const AccessibilityEvents&) = delete;
    AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

    QList<Event> events;

    QList<Event> of(QAccessible::Event type, const QObject* object = nullptr) const {
        QList<Event> found;
        for (const Event& event : events) {
            if (event.type == type && (object == nullptr || event.object == object)) {
                found << event;
            }
        }
        return found;
    }

private:
    static void record(QAccessibleEvent* event) {
        if (s_current == nullptr) {
            return;
        }
        QString text;
        switch (event->type()) {
        case QAccessible::TextInserted:
            text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
            break;
        case QAccessible::TextRemoved:
            text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
            break;
        case QAccessible::TextUpdated:
            text = static_cast<QAccessibleTextUpdateEvent*>(event)->textRemoved() +
                   static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
            break;
        case QAccessible::ValueChanged:
            text = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
            break;
        default:
            break;
        }
        s_current->events.append({event->type(), event->object(), event->child(), text});
    }

    static inline AccessibilityEvents* s_current = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
};
