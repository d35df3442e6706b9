#include "schedules/WindowSchedules.h"

#include "core/MainWindowServices.h"
#include "platform/WindowKeeper.h"
#include "schedules/ContainerSettings.h"
#include "widgets/LayoutScale.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace {

QPointer<WindowSchedules> s_instance;

} // namespace

WindowSchedules* WindowSchedules::instance() {
    if (!s_instance) {
        MainWindowServices* window = MainWindow();
        s_instance = new WindowSchedules(window != nullptr ? window->widget() : nullptr);
    }
    return s_instance;
}

WindowSchedules* WindowSchedules::existingInstance() {
    return s_instance;
}

// Over the main window, not beside it: window managers keep a dialog with its main window, and give the
// main window's activation to it.
WindowSchedules::WindowSchedules(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("WindowSchedules"));
    setWindowTitle(QStringLiteral("Edit Schedule"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_ContainerSettings1 = new ContainerSettings(this);
    m_ContainerSettings1->setObjectName(QStringLiteral("ContainerSettings1"));
    m_ContainerSettings1->move(0, 0);
    setFixedSize(LayoutScale::scaled(QSize(kWidth, kHeight), m_ContainerSettings1->layoutScale()));
    setSizeGripEnabled(false);
    connect(m_ContainerSettings1, &ContainerSettings::setPressed, this, &QDialog::accept);
    platform::WindowKeeper::keep(this, [this] { destroy(); });
    if (parent != nullptr) {
        parent->installEventFilter(this);
    }
    // The main window is blocked while the editor is open; whatever activates it means the editor.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this, parent](QWindow* focused) {
        if (parent != nullptr && focused != nullptr && focused == parent->windowHandle()) {
            bringBack();
        }
    });
}

bool WindowSchedules::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)) {
        bringBack();
    }
    return QDialog::eventFilter(watched, event);
}

void WindowSchedules::bringBack() {
    if (!isVisible()) {
        return;
    }
    const bool unmapped = windowHandle() != nullptr && !windowHandle()->isExposed();
    if (isMinimized() || unmapped) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        showNormal();
    }
    raise();
    activateWindow();
}
