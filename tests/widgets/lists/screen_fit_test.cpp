#include "widgets/ScreenFit.h"

#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The screen of a 1280x800 display at a scale factor of 2, and one with room to spare.
const QRect kSmallScreen(0, 0, 640, 400);
const QRect kLargeScreen(0, 0, 2560, 1440);

// Whether `control` can be brought into its window's view: scrolled to, it lies inside the window.
bool reachable(QWidget* window, QWidget* control) {
    if (auto* scroll = window->findChild<QScrollArea*>()) {
        scroll->ensureWidgetVisible(control, 0, 0);
    }
    const QRect place(control->mapTo(window, QPoint(0, 0)), control->size());
    return window->rect().contains(place);
}

bool within(QSize size, QSize room) {
    return size.width() <= room.width() && size.height() <= room.height();
}

// The buttons in the order Tab reaches them.
QList<QWidget*> buttonOrder(QWidget* window) {
    QList<QWidget*> order;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (qobject_cast<QPushButton*>(w) != nullptr) {
            order.append(w);
        }
    }
    return order;
}

// A fixed dialog as the program's sheets are: its button in the bottom right corner.
struct FixedDialog {
    QDialog dialog;
    QPushButton* first = new QPushButton(QStringLiteral("Cancel"), &dialog);
    QPushButton* middle = new QPushButton(QStringLiteral("Options"), &dialog);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    FixedDialog() {
        dialog.setFixedSize(680, 250);
        first->setGeometry(20, 200, 100, 30);
        middle->setGeometry(140, 200, 100, 30);
        ok->setGeometry(560, 200, 100, 30);
        QWidget::setTabOrder(ok, middle);
    }
};

} // namespace

TEST(ScreenFit, ADialogLargerThanTheScreenTakesTheScreenAndScrollsToItsButtons) {
    FixedDialog d;
    const QList<QWidget*> order = buttonOrder(&d.dialog);
    ASSERT_NE(order, (QList<QWidget*>{d.first, d.middle, d.ok})); // not the order they were made in
    ASSERT_TRUE(ScreenFit::fitFixed(&d.dialog, kSmallScreen));
    EXPECT_TRUE(within(d.dialog.size(), ScreenFit::room(kSmallScreen, &d.dialog))) << d.dialog.width();
    EXPECT_EQ(d.ok->window(), &d.dialog);
    EXPECT_EQ(d.ok->geometry(), QRect(560, 200, 100, 30)); // at its place in the designed content
    EXPECT_TRUE(reachable(&d.dialog, d.ok));
    EXPECT_TRUE(reachable(&d.dialog, d.first));
    EXPECT_EQ(buttonOrder(&d.dialog), order);                   // the tab order the dialog set
    EXPECT_FALSE(ScreenFit::fitFixed(&d.dialog, kSmallScreen)); // once only
}

TEST(ScreenFit, AWindowThatFitsKeepsItsDesignedSize) {
    FixedDialog d;
    EXPECT_FALSE(ScreenFit::fitFixed(&d.dialog, kLargeScreen));
    EXPECT_EQ(d.dialog.size(), QSize(680, 250));
    EXPECT_EQ(d.ok->parentWidget(), &d.dialog);

    QMainWindow window;
    auto* content = new QWidget;
    content->setMinimumSize(680, 450);
    window.setCentralWidget(content);
    window.resize(812, 560);
    EXPECT_FALSE(ScreenFit::fitMain(&window, kLargeScreen));
    EXPECT_EQ(window.centralWidget(), content);
    EXPECT_EQ(window.size(), QSize(812, 560));
}

TEST(ScreenFit, AMainWindowLargerThanTheScreenScrollsItsContentAtItsMinimumSize) {
    QMainWindow window;
    window.addToolBar(new QToolBar);
    auto* content = new QWidget;
    content->setMinimumSize(680, 450);
    auto* lowest = new QPushButton(QStringLiteral("Lowest option"), content);
    lowest->setGeometry(20, 410, 200, 30);
    window.setCentralWidget(content);
    window.resize(812, 560);

    ASSERT_TRUE(ScreenFit::fitMain(&window, kSmallScreen));
    const QSize room = ScreenFit::room(kSmallScreen, &window);
    EXPECT_TRUE(within(window.size(), room)) << window.width() << "x" << window.height() << " min "
                                             << window.minimumWidth() << "x" << window.minimumHeight();
    window.resize(900, 700); // as a page switch asks
    EXPECT_TRUE(within(window.size(), room)) << window.width() << "x" << window.height();
    EXPECT_TRUE(within(QSize(680, 450), content->size())); // the designed minimum, scrolled
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(reachable(&window, lowest));
}
