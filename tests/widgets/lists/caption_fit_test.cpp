#include "widgets/lists/CaptionFit.h"

#include <QApplication>
#include <QFontMetrics>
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

// A row's note cut short keeps whole words: the last one that fits, then "…".
TEST(CaptionFit, ElidesAtTheLastWordThatFits) {
    const QFontMetrics metrics(QApplication::font());
    const QString note = QStringLiteral("Cannot be watched: the program is set-user-ID");
    const auto widthOf = [&](const char* shown) {
        return metrics.horizontalAdvance(QString::fromUtf8(shown));
    };
    const struct {
        int width;
        const char* expected;
    } cases[] = {
        {metrics.horizontalAdvance(note), "Cannot be watched: the program is set-user-ID"},
        {widthOf("Cannot be watched: the program is set-user-ID") - 1, "Cannot be watched: the program is…"},
        {widthOf("Cannot be watched:…"), "Cannot be watched:…"},
        {widthOf("Cannot be watched:…") - 1, "Cannot be…"},
        {widthOf("Cannot…"), "Cannot…"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(elidedAtWord(note, metrics, c.width), QString::fromUtf8(c.expected)) << c.width;
    }
    // Spaces in a row count as one gap; a first word wider than the room is still cut, not dropped.
    EXPECT_EQ(elidedAtWord(QStringLiteral("Cannot  be watched"), metrics, widthOf("Cannot be…") - 1),
              QStringLiteral("Cannot…"));
    const QString cut = elidedAtWord(note, metrics, widthOf("Can…"));
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Ca")) && cut.endsWith(QChar(0x2026))) << cut.toStdString();
}
