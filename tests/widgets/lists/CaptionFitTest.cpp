#include "widgets/lists/CaptionFit.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// The protection switch gets its caption from the settings while the main window is still hidden; showing
// the window must not put the caption it was made with back.
TEST(CaptionFit, KeepsACaptionSetWhileTheControlWasHidden) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Enable Sentrel!"), &window);
    button->setGeometry(0, 0, 300, 30);
    fitCaption(button);

    button->setText(QStringLiteral("Disable Sentrel!"));
    button->resize(310, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(0);
    EXPECT_EQ(button->text(), QStringLiteral("Disable Sentrel!"));
}

TEST(CaptionFit, ElidesACaptionThatDoesNotFitAndTakesItBackWhenItDoes) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Take photo if password is incorrect"), &window);
    button->setGeometry(0, 0, 90, 30);
    fitCaption(button);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(button->text().endsWith(QChar(0x2026))) << button->text().toStdString();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Take photo if password is incorrect"));

    button->resize(600, 30);
    EXPECT_EQ(button->text(), QStringLiteral("Take photo if password is incorrect"));
    EXPECT_TRUE(button->toolTip().isEmpty());
}
