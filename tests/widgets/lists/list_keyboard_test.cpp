// The list controls as a keyboard user and a screen reader meet them: where the focus is, choosing the only
// row, and the rows read as items of a named list.
#include "widgets/lists/ScrollingListbox.h"
#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/Listbox.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A list control, opened as its page opens it, with what a test does to it.
struct ListUnderTest {
    std::unique_ptr<QAbstractItemView> view;
    std::function<void(const QString&)> addRow;
    std::function<int()> selectedRow;
};

struct ListKind {
    const char* name;
    std::function<ListUnderTest()> make;
};

ListUnderTest plainList() {
    auto* list = new Listbox();
    list->setProperty("DefaultRowHeight", 50);
    list->open();
    return {std::unique_ptr<QAbstractItemView>(list), [list](const QString& text) { list->AddRow(text); },
            [list] {
                return list->ListIndex();
            }};
}

ListUnderTest scrolledList() {
    auto* list = new ScrollingListbox();
    list->setProperty("ColumnCount", 3);
    list->setProperty("ColumnWidths", QStringLiteral("*,0,0"));
    list->open();
    // Painted rows keep their texts in hidden columns.
    return {std::unique_ptr<QAbstractItemView>(list),
            [list](const QString& text) {
                list->AddRow(QStringList{QString(), text, QStringLiteral("/usr/bin/x")});
            },
            [list] {
                return list->ListIndex();
            }};
}

ListUnderTest tableList() {
    auto* list = new ListBoxTV();
    list->setProperty("ColumnCount", 1);
    list->open();
    return {std::unique_ptr<QAbstractItemView>(list),
            [list](const QString& text) {
                list->AddRow(text);
                list->Reload();
            },
            [list] {
                return list->ListIndex();
            }};
}

class ListKeyboard : public ::testing::TestWithParam<ListKind> {
protected:
    void SetUp() override {
        m_list = GetParam().make();
        m_list.view->setAccessibleName(QStringLiteral("Things"));
        m_list.view->resize(300, 200);
        m_list.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_list.view.get()));
    }

    QImage shown() { return m_list.view->viewport()->grab().toImage(); }

    // Gives the list the keyboard focus (or takes it away) and waits until it has it (or not).
    bool focus(bool on) {
        QAbstractItemView* view = m_list.view.get();
        view->activateWindow();
        if (on) {
            view->setFocus(Qt::TabFocusReason);
        } else {
            view->clearFocus();
        }
        return QTest::qWaitFor([view, on] { return view->hasFocus() == on; });
    }

    ListUnderTest m_list;
};

} // namespace

// A list without rows still shows that the keyboard is in it.
TEST_P(ListKeyboard, AnEmptyListShowsTheFocus) {
    ASSERT_TRUE(focus(false));
    const QImage unfocused = shown();
    ASSERT_TRUE(focus(true));
    EXPECT_NE(shown(), unfocused);
    ASSERT_TRUE(focus(false));
    EXPECT_EQ(shown(), unfocused);
}

// With nothing chosen, an arrow chooses where the list stands: the only row too.
TEST_P(ListKeyboard, AnArrowChoosesTheOnlyRow) {
    m_list.addRow(QStringLiteral("Calculator"));
    ASSERT_TRUE(focus(true));
    // Where a Tab into the list leaves it: on the first row, which is not chosen.
    QAbstractItemView* view = m_list.view.get();
    view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    ASSERT_EQ(m_list.selectedRow(), -1);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(m_list.view.get(), key);
        EXPECT_EQ(m_list.selectedRow(), 0) << QKeySequence(key).toString().toStdString();
    }
}

// A screen reader finds a list named by its purpose whose items are the rows, each read whole, the focused
// one focused; none of them counts as shown while the list is hidden.
TEST_P(ListKeyboard, AScreenReaderReadsTheRowsAsItemsOfANamedList) {
    m_list.addRow(QStringLiteral("Calculator"));
    m_list.addRow(QStringLiteral("Text Editor"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_list.view.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Things"));
    ASSERT_EQ(list->childCount(), 2);
    QAccessibleInterface* second = list->child(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->role(), QAccessible::ListItem);
    EXPECT_TRUE(second->text(QAccessible::Name).contains(QStringLiteral("Text Editor")));
    EXPECT_EQ(list->indexOfChild(second), 1);
    EXPECT_FALSE(second->rect().isEmpty());

    ASSERT_TRUE(focus(true));
    QTest::keyClick(m_list.view.get(), Qt::Key_End);
    EXPECT_TRUE(second->state().focused);
    EXPECT_TRUE(second->state().selected);
    EXPECT_FALSE(second->state().invisible);
    EXPECT_FALSE(list->child(0)->state().focused);

    m_list.view->hide();
    EXPECT_TRUE(second->state().invisible);
    EXPECT_FALSE(second->state().focused);
}

// Tab, Shift+Tab and their Ctrl forms leave a list of several rows for the controls around it, and leave
// the chosen row as it was; the arrows move in the list.
TEST_P(ListKeyboard, TabLeavesAListOfSeveralRows) {
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    QAbstractItemView* view = m_list.view.release();
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(view);
    layout->addWidget(after);
    view->show();
    QWidget::setTabOrder(before, view);
    QWidget::setTabOrder(view, after);
    for (const char* name : {"Mail", "Calculator", "Text Editor"}) {
        m_list.addRow(QString::fromLatin1(name));
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->hasFocus(); }));
    QTest::keyClick(view, Qt::Key_Down);
    const int chosen = m_list.selectedRow();
    ASSERT_GE(chosen, 0);

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* lands;
    };
    for (const Case& c : {Case{Qt::Key_Tab, Qt::NoModifier, after}, Case{Qt::Key_Backtab, Qt::ShiftModifier, before},
                          Case{Qt::Key_Tab, Qt::ControlModifier, after},
                          Case{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, before},
                          Case{Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, before}}) {
        view->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->hasFocus(); }));
        QTest::keyClick(view, c.key, c.modifiers);
        const std::string what = QKeySequence(c.key | c.modifiers).toString().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&c] { return c.lands->hasFocus(); })) << what;
        EXPECT_EQ(m_list.selectedRow(), chosen) << what;
    }
    view->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->hasFocus(); }));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(m_list.selectedRow(), chosen + 1);
    EXPECT_TRUE(view->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Lists, ListKeyboard,
                         ::testing::Values(ListKind{"Listbox", plainList}, ListKind{"ScrollingListbox", scrolledList},
                                           ListKind{"ListBoxTV", tableList}),
                         [](const ::testing::TestParamInfo<ListKind>& testInfo) {
                             return std::string(testInfo.param.name);
                         });
