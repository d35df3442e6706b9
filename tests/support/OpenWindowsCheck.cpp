#include "support/OpenWindowsCheck.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

QString describe(const QWidget* window) {
    QString text = QString::fromLatin1(window->metaObject()->className());
    if (!window->objectName().isEmpty()) {
        text += QStringLiteral(" \"%1\"").arg(window->objectName());
    }
    if (!window->windowTitle().isEmpty()) {
        text += QStringLiteral(" titled \"%1\"").arg(window->windowTitle());
    }
    if (const auto* box = qobject_cast<const QMessageBox*>(window)) {
        text += QStringLiteral(" saying \"%1\"").arg(box->text());
    }
    return text;
}

} // namespace

void OpenWindowsCheck::OnTestEnd(const ::testing::TestInfo&) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) {
            continue;
        }
        ADD_FAILURE() << "The test left a window open: " << describe(window).toStdString();
        // Hidden rather than closed: closing the main window would run the program's own close handling.
        if (qobject_cast<QMessageBox*>(window) != nullptr) {
            delete window;
        } else {
            window->hide();
        }
    }
}
