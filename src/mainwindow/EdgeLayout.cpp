#include "mainwindow/EdgeLayout.h"

#include "widgets/LayoutScale.h"

#include <QEvent>
#include <QWidget>

EdgeLayout::EdgeLayout(QWidget* content, QSize designSize, double scale)
    : QObject(content), m_content(content), m_scale(scale), m_designSize(LayoutScale::scaled(designSize, scale)) {
    content->installEventFilter(this);
}

void EdgeLayout::place(QWidget* control, QRect designRect, Locks locks, QWidget* frame) {
    if (!m_entries.contains(control)) {
        m_order.append(control);
    }
    m_entries.insert(control, Entry{LayoutScale::scaled(designRect, m_scale), locks, frame});
    connect(control, &QObject::destroyed, this, [this, control] {
        m_entries.remove(control);
        m_order.removeOne(control);
    });
    QRect rect = windowRect(control);
    if (frame != nullptr) {
        rect.translate(-windowRect(frame).topLeft());
    }
    control->setGeometry(rect);
}

QRect EdgeLayout::anchored(QRect design, Locks locks, int dW, int dH) {
    auto axis = [](int start, int length, bool nearLock, bool farLock, int delta) {
        if (nearLock && farLock) {
            return std::pair{start, length + delta};
        }
        if (farLock) {
            return std::pair{start + delta, length};
        }
        return std::pair{start, length};
    };
    const auto [left, width] = axis(design.left(), design.width(), locks & Left, locks & Right, dW);
    const auto [top, height] = axis(design.top(), design.height(), locks & Top, locks & Bottom, dH);
    return QRect(left, top, width, height);
}

QRect EdgeLayout::windowRect(QWidget* control) const {
    const auto it = m_entries.constFind(control);
    if (it == m_entries.constEnd()) {
        return {};
    }
    const QSize size = m_content->size();
    return anchored(it->design, it->locks, size.width() - m_designSize.width(), size.height() - m_designSize.height());
}

void EdgeLayout::update() {
    for (QWidget* control : std::as_const(m_order)) {
        const Entry& entry = m_entries[control];
        QRect rect = windowRect(control);
        if (entry.frame) {
            rect.translate(-windowRect(entry.frame).topLeft());
        }
        control->setGeometry(rect);
    }
}

bool EdgeLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::Resize) {
        update();
    }
    return QObject::eventFilter(watched, event);
}
