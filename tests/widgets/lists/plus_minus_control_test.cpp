#include "widgets/lists/PlusMinusControl.h"

#include "widgets/lists/Appearance.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(PlusMinusControl, PressRaisesOnlyWhileEnabled) {
    PlusMinusControl control;
    QSignalSpy plus(&control, &PlusMinusControl::PlusClicked);
    QSignalSpy minus(&control, &PlusMinusControl::MinusClicked);

    QTest::mouseClick(control.CanvasPlus(), Qt::LeftButton);
    QTest::mouseClick(control.CanvasMinus(), Qt::LeftButton);
    EXPECT_EQ(plus.count(), 0);
    EXPECT_EQ(minus.count(), 0);

    control.setProperty("plusEnabled", true);
    QTest::mouseClick(control.CanvasPlus(), Qt::LeftButton);
    QTest::mouseClick(control.CanvasMinus(), Qt::LeftButton);
    EXPECT_EQ(plus.count(), 1);
    EXPECT_EQ(minus.count(), 0);

    control.setMinusEnabled(true);
    control.setPlusEnabled(false);
    QTest::mouseClick(control.CanvasPlus(), Qt::LeftButton);
    QTest::mouseClick(control.CanvasMinus(), Qt::LeftButton);
    EXPECT_EQ(plus.count(), 1);
    EXPECT_EQ(minus.count(), 1);
}

TEST(PlusMinusControl, DoubleClickRaisesTwice) {
    PlusMinusControl control;
    control.setPlusEnabled(true);
    QSignalSpy plus(&control, &PlusMinusControl::PlusClicked);
    QTest::mouseClick(control.CanvasPlus(), Qt::LeftButton);
    QTest::mouseDClick(control.CanvasPlus(), Qt::LeftButton);
    EXPECT_EQ(plus.count(), 2);
}

TEST(PlusMinusControl, LayoutLeavesAGapThatReachesNeitherButton) {
    PlusMinusControl control;
    control.setPlusEnabled(true);
    control.setMinusEnabled(true);
    EXPECT_EQ(control.size(), QSize(54, 26));
    EXPECT_EQ(control.CanvasPlus()->geometry(), QRect(0, 0, 26, 26));
    EXPECT_EQ(control.CanvasMinus()->geometry(), QRect(28, 0, 26, 26));
    EXPECT_EQ(control.childAt(27, 13), nullptr);

    QSignalSpy plus(&control, &PlusMinusControl::PlusClicked);
    QSignalSpy minus(&control, &PlusMinusControl::MinusClicked);
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(27, 13));
    EXPECT_EQ(plus.count() + minus.count(), 0);
}

TEST(PlusMinusControl, HoverFlagsFollowThePointer) {
    PlusMinusControl control;
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(control.CanvasMinus(), &enter);
    EXPECT_TRUE(control.OverControlMin());
    EXPECT_FALSE(control.OverControlPlus());
    QCoreApplication::sendEvent(control.CanvasMinus(), &leave);
    EXPECT_FALSE(control.OverControlMin());
}

TEST(PlusMinusControl, SignColourFollowsStateAndAppearance) {
    EXPECT_EQ(PlusMinusControl::signColor(true, true), QColor(0xBA, 0xB9, 0xBC));
    EXPECT_EQ(PlusMinusControl::signColor(false, true), QColor(0x5B, 0x5A, 0x5B));
    EXPECT_EQ(PlusMinusControl::signColor(true, false), QColor(0x24, 0x23, 0x24));
    EXPECT_EQ(PlusMinusControl::signColor(false, false), QColor(0x24, 0x23, 0x24));
}

TEST(PlusMinusControl, PaintsDisabledSignDimmedInDarkAppearance) {
    PlusMinusControl control;
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    control.setPalette(dark);
    ASSERT_TRUE(isDarkAppearance(dark));

    const QImage image = control.CanvasMinus()->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(13, 13)), QColor(0x5B, 0x5A, 0x5B));
    EXPECT_EQ(QColor(image.pixel(13, 5)), QColor(30, 30, 30)); // the minus has no vertical line
}

TEST(Appearance, DarkWhenWindowIsDarkerThanText) {
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    EXPECT_FALSE(isDarkAppearance(light));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(20, 20, 20));
    dark.setColor(QPalette::WindowText, Qt::white);
    EXPECT_TRUE(isDarkAppearance(dark));
}

TEST(PlusMinusControl, OpenRaisesOpen) {
    PlusMinusControl control;
    QSignalSpy open(&control, &PlusMinusControl::Open);
    control.open();
    EXPECT_EQ(open.count(), 1);
}

TEST(PlusMinusControl, EachHalfIsANamedButtonTheKeyboardPresses) {
    QWidget window;
    auto* before = new QWidget(&window);
    before->setFocusPolicy(Qt::TabFocus);
    auto* control = new PlusMinusControl(&window);
    control->setProperty("AllowTabs", true);
    control->setPlusEnabled(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy plus(control, &PlusMinusControl::PlusClicked);
    QSignalSpy minus(control, &PlusMinusControl::MinusClicked);

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control->CanvasPlus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(plus.count(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control->CanvasMinus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(minus.count(), 0) << "a disabled minus takes no key press";
    control->setMinusEnabled(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(minus.count(), 1);

    QAccessibleInterface* pair = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->childCount(), 2);
    const struct {
        QWidget* half;
        const char* name;
    } halves[] = {{control->CanvasPlus(), "Add"}, {control->CanvasMinus(), "Remove"}};
    for (const auto& [half, name] : halves) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(half);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(pair->indexOfChild(button), half == control->CanvasPlus() ? 0 : 1);
        EXPECT_EQ(button->role(), QAccessible::Button) << name;
        EXPECT_EQ(button->text(QAccessible::Name), QLatin1String(name));
        ASSERT_NE(button->actionInterface(), nullptr) << name;
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // The press action clicks after a short show of the button going down.
    EXPECT_TRUE(QTest::qWaitFor([&] { return plus.count() == 3 && minus.count() == 2; }));
}
