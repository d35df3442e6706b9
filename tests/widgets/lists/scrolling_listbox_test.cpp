#include "widgets/lists/ScrollingListbox.h"

#include "widgets/lists/XScrollView.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The protected-applications list as the main window lays it out, with its 26 pixel + / - footer.
class ScrollList : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(417, 475);
        list.setColumnCount(3);
        list.setColumnWidths("*,0,0");
        list.setDefaultRowHeight(50);
        list.setHasHeader(false);
        list.setHasBorder(false);
        list.setHasVerticalScrollbar(false);
        list.setFooterHeight(26);
        list.show();
    }

    void addRows(int count) {
        for (int i = 0; i < count; ++i) {
            list.AddRow(QStringList{"", QString("app%1").arg(i), QString("/apps/app%1.desktop").arg(i)});
        }
    }

    QRect lastRow() const { return list.visualRect(list.model()->index(list.ListCount() - 1, 0)); }

    ScrollingListbox list;
};

} // namespace

TEST_F(ScrollList, RefreshBeforeOpenDoesNothing) {
    list.doRefresh();
    EXPECT_EQ(list.scrollHost(), nullptr);
    list.setListIndex(-1);
}

TEST_F(ScrollList, OpenPlacesTheHostBeforeTheOwnerHearsOfIt) {
    addRows(2);
    QSize sizeSeenByOwner;
    QObject::connect(&list, &ScrollingListbox::Open, [&] {
        ASSERT_NE(list.scrollHost(), nullptr);
        sizeSeenByOwner = list.scrollHost()->documentSize();
    });
    list.open();
    EXPECT_EQ(sizeSeenByOwner, QSize(417, 2 * 50 + 26));
}

// The document is the rows and what of the list is no row, so its range ends with the last row flush
// above the footer.
TEST_F(ScrollList, DocumentFollowsRowsColumnsHeaderAndFooter) {
    list.open();
    addRows(12);
    list.doRefresh();
    EXPECT_EQ(list.scrollHost()->documentSize(), QSize(417, 12 * 50 + 26));
    EXPECT_EQ(list.scrollHost()->verticalScrollBar()->maximum(), 12 * 50 + 26 - 475);

    list.setHasHeader(true);
    list.doRefresh();
    EXPECT_EQ(list.scrollHost()->documentSize().height(), list.HeaderHeight() + 12 * 50 + 26);

    list.setColumnWidths("300,200,0");
    list.doRefresh();
    EXPECT_EQ(list.scrollHost()->documentSize().width(), 500);
}

TEST_F(ScrollList, ChangeComesAfterTheDocumentSize) {
    list.open();
    addRows(3);
    QSize sizeAtChange;
    QObject::connect(&list, &ScrollingListbox::Change, [&] { sizeAtChange = list.scrollHost()->documentSize(); });
    list.setListIndex(2);
    EXPECT_EQ(sizeAtChange, QSize(417, 3 * 50 + 26));
}

TEST_F(ScrollList, HostAndListScrollTogetherByPixels) {
    list.open();
    addRows(30);
    list.doRefresh();
    XScrollView* host = list.scrollHost();
    ASSERT_TRUE(host->isVisible());
    host->verticalScrollBar()->setValue(149);
    EXPECT_EQ(list.verticalScrollOffset(), 149);
    EXPECT_EQ(list.ScrollPosition(), 2);

    // Keys move the list itself; the host's scroll bar shows where it went.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.ListIndex(), 29);
    EXPECT_EQ(host->verticalScrollBar()->value(), host->verticalScrollBar()->maximum());
    list.setScrollPosition(3);
    EXPECT_EQ(host->verticalScrollBar()->value(), 150);

    // The host covers only its scroll bar down to the footer, so clicks on the rows reach the list.
    EXPECT_EQ(list.childAt(20, 20), list.viewport());
    EXPECT_EQ(host->geometry().bottom(), 475 - 26 - 1);
    EXPECT_EQ(list.rowTextWidth(), list.viewport()->width() - host->width());
}

// Any length and any height: at the end of the host's range the last row ends right above the footer.
TEST_F(ScrollList, EndOfTheRangeShowsTheLastRowAboveTheFooter) {
    list.open();
    for (const int height : {475, 473, 430, 301, 127}) {
        for (const int rows : {5, 12, 23, 40}) {
            SCOPED_TRACE(testing::Message() << height << " high, " << rows << " rows");
            list.resize(417, height);
            list.DeleteAllRows();
            addRows(rows);
            list.doRefresh();
            if (rows * 50 <= height - 26) {
                EXPECT_FALSE(list.scrollHost()->isVisibleTo(&list));
                continue;
            }
            QScrollBar* bar = list.scrollHost()->verticalScrollBar();
            bar->setValue(bar->maximum());
            EXPECT_EQ(lastRow().bottom(), list.viewport()->height() - 1);
            EXPECT_EQ(list.viewport()->geometry().bottom(), height - 26 - 1);
        }
    }
}
