#include "widgets/ButtonKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

void ButtonKeys::install(QApplication* app) {
    if (app->findChild<ButtonKeys*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        app->installEventFilter(new ButtonKeys(app));
    }
}

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier) {
        return false;
    }
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const bool pressable = qobject_cast<QPushButton*>(watched) != nullptr ||
                           qobject_cast<QToolButton*>(watched) != nullptr ||
                           (button != nullptr && !button->isCheckable());
    if (button == nullptr || !pressable || !button->hasFocus() || !button->isEnabled() || !button->isVisible()) {
        return false;
    }
    if (!key->isAutoRepeat()) {
        button->click();
    }
    return true;
}
