#pragma once

#include <QMenuBar>
#include <QPointer>

class QAction;

// The program's one menu bar: File with the quit item, Edit with the standard editing commands.
class MenuBar : public QMenuBar {
    Q_OBJECT

public:
    // The single instance, created on first use.
    static MenuBar* instance();

    // The item (a menu's own item, a command or a separator) whose name is `name`; null when none.
    QAction* item(const QString& name) const;

protected:
    MenuBar();

private:
    void Untitled0();
    void Untitled1();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut);

    static QPointer<MenuBar> s_instance;
};
