#include "platform/WindowKeeper.h"

#include "platform/WindowChrome.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

WindowKeeper* WindowKeeper::keep(QWidget* window, std::function<void()> destroyNative) {
    if (auto* keeper = window->findChild<WindowKeeper*>(QString(), Qt::FindDirectChildrenOnly)) {
        return keeper;
    }
    return new WindowKeeper(window, std::move(destroyNative));
}

WindowKeeper::WindowKeeper(QWidget* window, std::function<void()> destroyNative)
    : QObject(window), m_window(window), m_destroyNative(std::move(destroyNative)) {
    window->installEventFilter(this);
    if (QWindow* handle = window->windowHandle()) {
        handle->installEventFilter(this);
    }
}

bool WindowKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)) {
        // A native window is made at the first showing, and anew after a loss.
        if (QWindow* handle = m_window->windowHandle()) {
            handle->removeEventFilter(this);
            handle->installEventFilter(this);
        }
    } else if (m_window && watched == m_window->windowHandle() && event->type() == QEvent::Expose &&
               !m_window->windowHandle()->isExposed() && m_window->isVisible() && !m_checkScheduled) {
        // Unmapped: minimised, or gone. Which one, the display tells once the event has passed.
        m_checkScheduled = true;
        QTimer::singleShot(0, this, &WindowKeeper::check);
    }
    return QObject::eventFilter(watched, event);
}

void WindowKeeper::check() {
    m_checkScheduled = false;
    if (!m_window || !m_window->isVisible() || !m_window->testAttribute(Qt::WA_WState_Created) ||
        Services::windowChrome().windowExists(quintptr(m_window->internalWinId()))) {
        return;
    }
    m_destroyNative();
    // Qt still counts the window as shown, and shows only a window it counts as hidden; hide() is no way
    // there, since it would end a dialog's modal run.
    m_window->setAttribute(Qt::WA_WState_Visible, false);
    m_window->setAttribute(Qt::WA_WState_Hidden, true);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    emit restored();
}

} // namespace platform
