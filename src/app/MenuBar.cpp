#include "app/MenuBar.h"

#include "app/Sentrel.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

QPointer<MenuBar> MenuBar::s_instance;

namespace {

// The standard editing commands act on the text field that has the keyboard focus.
template <typename Action> void onFocusedText(Action action) {
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        action(line);
    } else if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        action(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        action(plain);
    }
}

void deleteSelection(QLineEdit* line) {
    line->del();
}

template <typename Edit> void deleteSelection(Edit* edit) {
    edit->textCursor().removeSelectedText();
}

} // namespace

MenuBar* MenuBar::instance() {
    if (!s_instance) {
        s_instance = new MenuBar();
    }
    return s_instance;
}

MenuBar::MenuBar() {
    setObjectName(QStringLiteral("MenuBar"));
    Untitled0();
    Untitled1();
}

QAction* MenuBar::item(const QString& name) const {
    for (QAction* action : findChildren<QAction*>()) {
        if (action->objectName() == name) {
            return action;
        }
    }
    return nullptr;
}

QAction* MenuBar::addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut) {
    QAction* action = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

void MenuBar::Untitled0() {
    QMenu* fileMenu = addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    fileMenu->menuAction()->setObjectName(QStringLiteral("FileMenu"));

    QAction* quit = addItem(fileMenu, QStringLiteral("FileQuit"), QStringLiteral("Beenden"), QKeySequence::Quit);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    // Quitting asks the main window to close, so its close handling decides whether the program ends.
    connect(quit, &QAction::triggered, this, [] { Sentrel::requestQuit(); });
}

void MenuBar::Untitled1() {
    QMenu* editMenu = addMenu(QStringLiteral("&Edit"));
    editMenu->setObjectName(QStringLiteral("EditMenu"));
    editMenu->menuAction()->setObjectName(QStringLiteral("EditMenu"));

    auto bind = [this](QAction* action, auto command) {
        connect(action, &QAction::triggered, this, [command] { onFocusedText(command); });
    };
    bind(addItem(editMenu, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z)),
         [](auto* edit) { edit->undo(); });
    addItem(editMenu, QStringLiteral("UntitledMenu1"), QStringLiteral("-"), {});
    bind(addItem(editMenu, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X)),
         [](auto* edit) { edit->cut(); });
    bind(addItem(editMenu, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C)),
         [](auto* edit) { edit->copy(); });
    bind(addItem(editMenu, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V)),
         [](auto* edit) { edit->paste(); });
    bind(addItem(editMenu, QStringLiteral("EditClear"), QString::fromUtf8("&Löschen"), {}),
         [](auto* edit) { deleteSelection(edit); });
    addItem(editMenu, QStringLiteral("UntitledMenu0"), QStringLiteral("-"), {});
    bind(addItem(editMenu, QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"),
                 QKeySequence(Qt::CTRL | Qt::Key_A)),
         [](auto* edit) { edit->selectAll(); });
}
