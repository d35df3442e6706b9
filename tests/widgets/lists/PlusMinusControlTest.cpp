#include "widgets/lists/PlusMinusControl.h"

#include "widgets/lists/Appearance.h"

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
