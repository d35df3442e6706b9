#include "app/MenuBar.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

TEST(MenuBar, IsOneInstance) {
    EXPECT_EQ(MenuBar::instance(), MenuBar::instance());
}

TEST(MenuBar, FileAndEditMenusWithTheirItemsInOrder) {
    MenuBar* bar = MenuBar::instance();
    const QList<QAction*> menus = bar->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->objectName(), "FileMenu");
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->objectName(), "EditMenu");
    EXPECT_EQ(menus[1]->text(), "&Edit");

    const QList<QAction*> file = menus[0]->menu()->actions();
    ASSERT_EQ(file.size(), 1);
    EXPECT_EQ(file[0]->objectName(), "FileQuit");
    EXPECT_EQ(file[0]->text(), "Beenden");
    EXPECT_EQ(file[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool separator;
    };
    const Item expected[] = {
        {"EditUndo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
        {"UntitledMenu1", "", QKeySequence(), true},
        {"EditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), false},
        {"EditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), false},
        {"EditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), false},
        {"EditClear", "&L\u00f6schen", QKeySequence(), false},
        {"UntitledMenu0", "", QKeySequence(), true},
        {"EditSelectAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), false},
    };
    const QList<QAction*> edit = menus[1]->menu()->actions();
    ASSERT_EQ(edit.size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(edit[i]->objectName(), expected[i].name);
        EXPECT_EQ(edit[i]->isSeparator(), expected[i].separator);
        if (!expected[i].separator) {
            EXPECT_EQ(edit[i]->text(), QString::fromUtf8(expected[i].caption));
        }
        EXPECT_EQ(edit[i]->shortcut(), expected[i].shortcut);
        EXPECT_TRUE(edit[i]->isVisible());
        EXPECT_TRUE(edit[i]->isEnabled());
        EXPECT_EQ(bar->item(QLatin1String(expected[i].name)), edit[i]);
    }
}

TEST(MenuBar, EditCommandsActOnTheFocusedField) {
    QLineEdit field;
    field.setText(QStringLiteral("secret text"));
    field.show();
    field.activateWindow();
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field) || field.hasFocus());

    MenuBar::instance()->item(QStringLiteral("EditSelectAll"))->trigger();
    EXPECT_EQ(field.selectedText(), "secret text");
    MenuBar::instance()->item(QStringLiteral("EditClear"))->trigger();
    EXPECT_EQ(field.text(), "");
    MenuBar::instance()->item(QStringLiteral("EditUndo"))->trigger();
    EXPECT_EQ(field.text(), "secret text");
}
