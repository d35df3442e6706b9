#include "schedules/ScheduleEditor.h"

#include "core/MainWindowServices.h"
#include "platform/WindowKeeper.h"
#include "schedules/ScheduleEditorForm.h"
#include "widgets/LayoutScale.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace {

QPointer<ScheduleEditor> s_instance;

} // namespace

ScheduleEditor* ScheduleEditor::instance() {
    if (!s_instance) {
        MainWindowServices* window = mainWindowServices();
        s_instance = new ScheduleEditor(window != nullptr ? window->widget() : nullptr);
    }
    return s_instance;
}

ScheduleEditor* ScheduleEditor::existingInstance() {
    return s_instance;
}

// Over the main window, not beside it: window managers keep a dialog with its main window, and give the
// main window's activation to it.
ScheduleEditor::ScheduleEditor(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ScheduleEditor"));
    setWindowTitle(QStringLiteral("Edit Schedule"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_EditorForm = new ScheduleEditorForm(this);
    m_EditorForm->setObjectName(QStringLiteral("EditorForm"));
    m_EditorForm->move(0, 0);
    setFixedSize(LayoutScale::scaled(QSize(kWidth, kHeight), m_EditorForm->layoutScale()));
    setSizeGripEnabled(false);
    connect(m_EditorForm, &ScheduleEditorForm::setPressed, this, &QDialog::accept);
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

bool ScheduleEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)) {
        bringBack();
    }
    return QDialog::eventFilter(watched, event);
}

void ScheduleEditor::bringBack() {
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
