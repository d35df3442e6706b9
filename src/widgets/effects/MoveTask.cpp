#include "widgets/effects/MoveTask.h"

#include "widgets/effects/Curve.h"

#include <QRect>
#include <QWidget>

#include <cmath>

namespace AnimationKit {

MoveTask::MoveTask(QWidget* item) : m_curve(Curve::CreateLinear()) {
    m_endBounds = itemRect(item).value_or(Rect{});
    setItem(item);
}

void MoveTask::setKey(quint64 key, bool on) {
    if (on) {
        EnableValues({key});
    } else {
        DisableValues({key});
    }
}

void MoveTask::setLeft(qint64 value) {
    m_endBounds.Left = double(value);
    EnableValues({KeyLeft});
}

void MoveTask::setTop(qint64 value) {
    m_endBounds.Top = double(value);
    EnableValues({KeyTop});
}

void MoveTask::setWidth(qint64 value) {
    m_endBounds.Width = double(value);
    EnableValues({KeyWidth});
}

void MoveTask::setHeight(qint64 value) {
    m_endBounds.Height = double(value);
    EnableValues({KeyHeight});
}

bool MoveTask::SetDestination(const Rect& destination) {
    const std::optional<Rect> current = itemRect(Item());
    m_endBounds = destination;
    m_keys = 0;
    if (!current) {
        return false;
    }
    if (destination.Left != current->Left) {
        EnableValues({KeyLeft});
    }
    if (destination.Top != current->Top) {
        EnableValues({KeyTop});
    }
    if (destination.Width != current->Width) {
        EnableValues({KeyWidth});
    }
    if (destination.Height != current->Height) {
        EnableValues({KeyHeight});
    }
    return true;
}

bool MoveTask::SetDestination(const QRect& destination) {
    return SetDestination(Rect{double(destination.x()), double(destination.y()), double(destination.width()),
                               double(destination.height())});
}

void MoveTask::EnableValues(std::initializer_list<quint64> keys) {
    for (quint64 key : keys) {
        m_keys |= key & 0xFF;
    }
}

void MoveTask::DisableValues(std::initializer_list<quint64> keys) {
    for (quint64 key : keys) {
        m_keys &= ~(key & 0xFF);
    }
}

bool MoveTask::Completed() {
    return ElapsedTime() >= DurationInSeconds * 1000000.0;
}

void MoveTask::JumpToDestination() {
    ApplyRect(m_endBounds);
}

void MoveTask::Event_Started() {
    m_startBounds = itemRect(Item());
}

void MoveTask::Event_Perform(bool final) {
    if (final) {
        ApplyRect(m_endBounds);
        return;
    }
    if (!m_curve || !m_startBounds) {
        return;
    }
    const double duration = DurationInSeconds * 1000000.0;
    // A task without duration is at its end from the first frame.
    auto progress = [&] {
        return duration > 0 ? ElapsedTime() / duration : 1.0;
    };
    const double top = m_curve->Evaluate(progress(), m_startBounds->Top, m_endBounds.Top);
    const double left = m_curve->Evaluate(progress(), m_startBounds->Left, m_endBounds.Left);
    const double width = m_curve->Evaluate(progress(), m_startBounds->Width, m_endBounds.Width);
    const double height = m_curve->Evaluate(progress(), m_startBounds->Height, m_endBounds.Height);
    ApplyRect(Rect{std::floor(left), std::floor(top), std::ceil(width), std::ceil(height)});
}

void MoveTask::ApplyRect(const Rect& rect) {
    applyItemRect(Item(), rect, unsigned(m_keys & 0xF));
}

} // namespace AnimationKit
