#include "widgets/lists/ListBoxNSScroll.h"

#include "widgets/lists/XScrollView.h"

#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The protected-applications list as the main window lays it out.
class ScrollList : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(417, 475);
        list.setColumnCount(3);
        list.setColumnWidths("*,0,0");
        list.setDefaultRowHeight(50);
        list.setHasHeader(false);
        list.setHasVerticalScrollbar(false);
        list.show();
    }

    void addRows(int count) {
        for (int i = 0; i < count; ++i) {
            list.AddRow(QStringList{"", QString("app%1").arg(i), QString("/apps/app%1.desktop").arg(i)});
        }
    }

    ListBoxNSScroll list;
};

} // namespace

TEST_F(ScrollList, RefreshBeforeOpenDoesNothing) {
    list.doRefresh();
    EXPECT_EQ(list.scrollHost(), nullptr);
    list.setListIndex(-1);
}

TEST_F(ScrollList, OpenPlacesTheHostBeforeTheOwnerHearsOfIt) {
    QSize sizeSeenByOwner;
    QObject::connect(&list, &ListBoxNSScroll::Open, [&] {
        ASSERT_NE(list.scrollHost(), nullptr);
        sizeSeenByOwner = list.scrollHost()->documentSize();
        list.doRefresh();
    });
    list.open();
    EXPECT_EQ(sizeSeenByOwner, QSize(417, list.HeaderHeight() + 50));
    EXPECT_EQ(list.scrollHost()->documentSize(), QSize(417, 50));
}

TEST_F(ScrollList, DocumentFollowsRowsAndColumns) {
    list.open();
    addRows(12);
    list.doRefresh();
    EXPECT_EQ(list.scrollHost()->documentSize(), QSize(417, 650));
    EXPECT_EQ(list.scrollHost()->verticalScrollBar()->maximum(), 650 - 475);

    list.setColumnWidths("300,200,0");
    list.doRefresh();
    EXPECT_EQ(list.scrollHost()->documentSize().width(), 500);
}

TEST_F(ScrollList, ChangeComesAfterTheDocumentSize) {
    list.open();
    addRows(3);
    QSize sizeAtChange;
    QObject::connect(&list, &ListBoxNSScroll::Change, [&] { sizeAtChange = list.scrollHost()->documentSize(); });
    list.setListIndex(2);
    EXPECT_EQ(sizeAtChange, QSize(417, 200));
}

TEST_F(ScrollList, ScrollingTheHostMovesTheList) {
    list.open();
    addRows(30);
    list.doRefresh();
    XScrollView* host = list.scrollHost();
    ASSERT_TRUE(host->isVisible());
    host->verticalScrollBar()->setValue(149);
    EXPECT_EQ(list.ScrollPosition(), 2);
    host->verticalScrollBar()->setValue(500);
    EXPECT_EQ(list.ScrollPosition(), 10);

    list.setScrollPosition(0); // moving the list leaves the host where it is
    EXPECT_EQ(host->verticalScrollBar()->value(), 500);

    // The host covers only its scroll bar, so clicks on the rows reach the list.
    EXPECT_EQ(list.childAt(20, 20), list.viewport());
}

TEST(XScrollView, RowIsTheOriginTruncated) {
    EXPECT_EQ(XScrollView::scrollRowFor(149.9, 50), 2);
    EXPECT_EQ(XScrollView::scrollRowFor(-20, 50), 0);
    EXPECT_EQ(XScrollView::scrollRowFor(100, 50), 2);
    EXPECT_EQ(XScrollView::scrollRowFor(10, 0), 0);
}
