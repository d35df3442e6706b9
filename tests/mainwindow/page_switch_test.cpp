#include "mainwindow/ToolbarButtons.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/PageSwitcher.h"
#include "mainwindow/MainWindow.h"
#include "widgets/lists/PlusMinusControl.h"

#include "widgets/effects/FadeModule.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The main window with its toolbar, at its designed size on the protected-applications page, with the
// remembered sizes the start-up gives it.
class PageSwitching : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.widthCache = 950;
        m_window.HeightCache = 500;
        m_window.widthCache1 = 950;
        m_window.HeightCache1 = 500;
        m_window.attachToolbar();
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_toolbar = m_window.Toolbar;
    }

    int page() const { return m_window.PagePanel()->currentIndex(); }
    QSize size() const { return m_window.contentSize(); }

    MainWindow m_window;
    MainToolbar* m_toolbar = nullptr;
};

} // namespace

TEST_F(PageSwitching, EachItemShowsItsPageAtItsRememberedSize) {
    ASSERT_EQ(page(), 0);
    ASSERT_EQ(size(), QSize(812, 500));
    // Positions in client geometry, the one the animation reads and writes.
    const int centre = m_window.geometry().x() + 812 / 2;

    m_toolbar->BtLogItem->trigger();
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(size(), QSize(950, 500));
    // A few pixels of play: under load the window has ended two pixels off now and then offscreen; a
    // window that drifts moves by a title bar's height.
    EXPECT_LE(std::abs(m_window.geometry().x() + 950 / 2 - centre), 3);

    // The user makes the log page larger; it comes back at that size. The protected applications come back
    // at the size the window started at.
    m_window.setContentSize(1100, 700);
    m_toolbar->BtGeneralItem->trigger();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(size(), QSize(812, 500));
    EXPECT_EQ(m_window.widthCache, 1100);
    EXPECT_EQ(m_window.HeightCache, 700);

    QTest::mouseClick(m_toolbar->BtLog, Qt::LeftButton); // a click on the button is the same
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(size(), QSize(1100, 700));

    m_toolbar->BtLockToolItem->trigger();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(size(), QSize(950, 500));
    m_window.setContentSize(800, 600);
    m_toolbar->BtLogItem->trigger();
    EXPECT_EQ(size(), QSize(1100, 700));
    m_toolbar->BtLockToolItem->trigger();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(size(), QSize(800, 600));
    QTRY_COMPARE_WITH_TIMEOUT(FadeModule::opacity(m_window.PagePanel()), 1.0, 5000);
}

// Switching back and forth leaves the window where it was: the centre stays however the halves of odd
// sizes round, and each page comes back at its own size.
TEST_F(PageSwitching, TheWindowKeepsItsCentreAndEachPagesSize) {
    m_window.widthCache = 1001;
    m_window.HeightCache = 611;
    m_window.widthCache1 = 877;
    m_window.HeightCache1 = 533;
    // Where every page fits left of and above the screen's edge, which this platform would push it over.
    m_window.move(100, 150);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window.pos() == QPoint(100, 150); }));
    const QRect start = m_window.geometry();
    const struct {
        QAction* item;
        QSize size;
    } visits[] = {{m_toolbar->BtLogItem, {1001, 611}},     {m_toolbar->BtGeneralItem, {812, 500}},
                  {m_toolbar->BtLockToolItem, {877, 533}}, {m_toolbar->BtLogItem, {1001, 611}},
                  {m_toolbar->BtLockToolItem, {877, 533}}, {m_toolbar->BtGeneralItem, {812, 500}}};
    for (int round = 0; round < 2; ++round) {
        for (const auto& [item, expected] : visits) {
            item->trigger();
            EXPECT_EQ(size(), expected) << item->text().toStdString();
            EXPECT_LE(std::abs(m_window.geometry().center().x() - start.center().x()), 1);
            EXPECT_LE(std::abs(m_window.geometry().center().y() - start.center().y()), 1);
        }
        EXPECT_EQ(m_window.geometry(), start) << "after round " << round;
    }
}

TEST_F(PageSwitching, TheShownPagesItemChangesNothing) {
    m_window.setContentSize(900, 480);
    QSignalSpy changes(m_window.PagePanel(), &QStackedWidget::currentChanged);
    m_toolbar->BtGeneralItem->trigger();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(size(), QSize(900, 480));
    EXPECT_EQ(FadeModule::opacity(m_window.PagePanel()), 1.0);
    EXPECT_EQ(m_window.widthCache, 950);
}

TEST_F(PageSwitching, ClicksDuringASwitchWaitAndTheLastOneWins) {
    QList<int> pages;
    bool clicked = false;
    double opacityOnBlankPage = -1;
    QObject::connect(m_window.PagePanel(), &QStackedWidget::currentChanged, &m_window, [&](int index) {
        pages.append(index);
        if (index == PageSwitcher::BlankPage && !clicked) {
            clicked = true;
            opacityOnBlankPage = FadeModule::opacity(m_window.PagePanel());
            // Both arrive inside the running switch; neither may start one of its own.
            m_toolbar->BtGeneralItem->trigger();
            QTest::mouseClick(m_toolbar->BtLock, Qt::LeftButton);
            EXPECT_EQ(m_window.PagePanel()->currentIndex(), PageSwitcher::BlankPage);
        }
    });

    m_toolbar->BtLogItem->trigger();
    EXPECT_EQ(pages, QList<int>({3, 2, 3, 1}));
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(size(), QSize(950, 500));
    EXPECT_LT(opacityOnBlankPage, 1.0); // fading out, however far a loaded machine let it get
    EXPECT_FALSE(PageSwitcher::of(&m_window)->isSwitching());

    // Afterwards a click switches at once again.
    m_toolbar->BtGeneralItem->trigger();
    EXPECT_EQ(page(), 0);
}

// A keyboard-only user reaches every control that can act, in the order the window reads, and switches pages by
// shortcut.
TEST_F(PageSwitching, TabRunsAsTheWindowReadsAndShortcutsSwitchPages) {
    auto named = [this](const char* name) {
        return m_window.findChild<QWidget*>(QLatin1String(name));
    };
    const QList<QWidget*> expected = {
        m_toolbar->BtGeneral,
        m_toolbar->BtLock,
        m_toolbar->BtLog,
        named("EnableButton"),
        named("LabelChangePW"),
        named("PrefStatusMenu"),
        named("PrefQuitBlockedafterSleep"),
        named("PrefUseTouchID"),
        named("PrefCloseWindow"),
        named("PrefTakePhoto"),
        named("PushButton7"),
        named("ListboxBlockedApps"),
        m_window.PlusMinusControl1()->CanvasPlus(), // the minus has nothing to remove: it is passed over
    };
    m_window.activateWindow();
    m_toolbar->BtGeneral->setFocus();
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected[i])
            << "after " << expected[i - 1]->objectName().toStdString() << " came "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m_toolbar->BtGeneral) << "the hidden pages' controls are skipped";

    const struct {
        Qt::Key key;
        int page;
    } shortcuts[] = {{Qt::Key_2, 1}, {Qt::Key_3, 2}, {Qt::Key_1, 0}};
    for (const auto& [key, target] : shortcuts) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return page() == target; })) << "Ctrl+" << target + 1;
    }
    // Space on a focused page button switches too.
    m_toolbar->BtLock->setFocus();
    QTest::keyClick(m_toolbar->BtLock, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page() == 1; }));
}
