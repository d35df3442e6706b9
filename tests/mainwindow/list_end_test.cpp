// The main window's lists scrolled to their end, however the user gets there: the last row shows whole,
// above the + / - footer that lies over the list's bottom edge; and a long path in the protected
// applications list is shortened rather than cut off.
#include "mainwindow/MainWindow.h"
#include "widgets/Canvas.h"
#include "platform/Services.h"
#include "platform/Workspace.h"

#include "support/TempHome.h"
#include "widgets/LayoutScale.h"
#include "widgets/lists/ScrollingListbox.h"
#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/Listbox.h"
#include "widgets/lists/PlusMinusControl.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Layout {
    // The window's content size in the design's points, grown with the font as the window's places are.
    int width;
    int height;
    int fontPointSize; // 0: the application's own font
};

void PrintTo(const Layout& layout, std::ostream* os) {
    *os << layout.width << "x" << layout.height << "@" << layout.fontPointSize << "pt";
}

// The vertical scroll bar the user sees on a list: its own, or the one laid over it.
QScrollBar* shownScrollBar(QWidget* list) {
    for (QScrollBar* bar : list->findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Vertical && bar->isVisible()) {
            return bar;
        }
    }
    return nullptr;
}

// Item views lay out on a zero timer and show or hide their scroll bars through a queued call.
void settle() {
    for (int pass = 0; pass < 3; ++pass) {
        QApplication::processEvents();
    }
}

void wheelDown(QAbstractItemView* list) {
    const QPoint at = list->viewport()->rect().center();
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
}

struct Way {
    const char* name;
    std::function<void(QAbstractItemView*)> scrollToEnd;
};

const Way kWays[] = {
    {"scroll bar at its maximum",
     [](QAbstractItemView* list) {
         QScrollBar* bar = shownScrollBar(list);
         ASSERT_NE(bar, nullptr);
         bar->setValue(bar->maximum());
     }},
    {"End key",
     [](QAbstractItemView* list) {
         QTest::keyClick(list, Qt::Key_End);
     }},
    {"Down key to the last row",
     [](QAbstractItemView* list) {
         for (int row = 0; row < list->model()->rowCount(); ++row) {
             QTest::keyClick(list, Qt::Key_Down);
         }
         ASSERT_EQ(list->currentIndex().row(), list->model()->rowCount() - 1);
     }},
    {"wheel",
     [](QAbstractItemView* list) {
         for (int step = 0; step < list->model()->rowCount() * 2; ++step) {
             wheelDown(list);
         }
     }},
};

class ListEnd : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        m_font = QApplication::font();
        if (GetParam().fontPointSize > 0) {
            QFont larger = m_font;
            larger.setPointSize(GetParam().fontPointSize);
            QApplication::setFont(larger);
        }
        // As the start-up leaves it: the protected applications are watched.
        platform::Services::workspace().start();
        m_window = std::make_unique<MainWindow>();
        // As the start-up opens them.
        m_window->cocoaListbox()->open();
        m_window->ListboxDatum()->open();
        m_window->ListboxBlockedApps()->open();
        // The sizes are the design's: a larger font grows the window with its places.
        const QSize size = LayoutScale::scaled(QSize(GetParam().width, GetParam().height), m_window->layoutScale());
        m_window->setContentSize(size.width(), size.height());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override {
        m_window.reset();
        platform::Services::workspace().stop();
        QApplication::setFont(m_font);
    }

    void showPage(int page) {
        m_window->PagePanel()->setCurrentIndex(page);
        settle();
    }

    // More protected applications than the page shows, the way the data file loads them.
    ScrollingListbox* protectedApplications(const std::function<QString(int)>& pathOf) {
        ScrollingListbox* list = m_window->ListboxBlockedApps();
        for (int i = 0; i < 23; ++i) {
            list->AddRow(QString());
            list->setCell(list->LastIndex(), 1, QStringLiteral("app%1").arg(i));
            list->setCell(list->LastIndex(), 2, pathOf(i));
        }
        list->doRefresh();
        return list;
    }

    QRect inWindow(QWidget* widget, QRect rect) const {
        return QRect(widget->mapTo(m_window.get(), rect.topLeft()), rect.size());
    }

    // Scrolls the list back to its top and then to its end the given way; the last row must lie in the
    // list's viewport, inside the page and above the footer.
    void expectLastRowWhole(QAbstractItemView* list, QWidget* footer, const Way& way) {
        SCOPED_TRACE(way.name);
        list->setCurrentIndex(QModelIndex());
        list->scrollToTop();
        if (QScrollBar* bar = shownScrollBar(list)) {
            bar->setValue(0);
        }
        settle();
        way.scrollToEnd(list);
        settle();

        const int last = list->model()->rowCount() - 1;
        const QRect row = inWindow(list->viewport(), list->visualRect(list->model()->index(last, 0)));
        const QRect viewport = inWindow(list->viewport(), list->viewport()->rect());
        const QRect page = inWindow(m_window->PagePanel(), m_window->PagePanel()->rect());
        ASSERT_GT(list->verticalScrollBar()->value(), 0) << "nothing scrolled";
        EXPECT_GE(row.top(), viewport.top());
        EXPECT_LE(row.bottom(), viewport.bottom());
        EXPECT_LE(row.bottom(), page.bottom());
        if (footer != nullptr) {
            EXPECT_LT(row.bottom(), inWindow(footer, footer->rect()).top());
        }
    }

    std::unique_ptr<MainWindow> m_window;
    QFont m_font;
    TempHome m_home;
};

} // namespace

TEST_P(ListEnd, ProtectedApplicationsEndAboveTheFooter) {
    showPage(0);
    ScrollingListbox* list = protectedApplications([](int i) { return QStringLiteral("/usr/bin/app%1").arg(i); });
    for (const Way& way : kWays) {
        expectLastRowWhole(list, m_window->PlusMinusControl1(), way);
    }
}

TEST_P(ListEnd, SchedulesEndAboveTheFooter) {
    showPage(1);
    Listbox* list = m_window->ListboxDatum();
    for (int i = 0; i < 17; ++i) {
        list->AddRow(QStringList{QString()});
    }
    for (const Way& way : kWays) {
        expectLastRowWhole(list, m_window->PlusMinusControl2(), way);
    }
}

TEST_P(ListEnd, LogEndsAtThePageBottom) {
    showPage(2);
    ListBoxTV* list = m_window->cocoaListbox();
    for (int i = 0; i < 40; ++i) {
        list->AddRow(QStringLiteral("event %1").arg(i));
    }
    list->Reload();
    for (const Way& way : kWays) {
        expectLastRowWhole(list, nullptr, way);
    }
}

// The log's first row, its day header, shows whole below the page's header strip at any font: the list runs
// under the strip, which grows with the font.
TEST_P(ListEnd, LogStartsBelowItsHeaderStrip) {
    showPage(2);
    ListBoxTV* list = m_window->cocoaListbox();
    for (int i = 0; i < 3; ++i) {
        list->AddRow(QStringLiteral("event %1").arg(i));
    }
    list->Reload();
    list->scrollToTop();
    settle();
    const QRect first = inWindow(list->viewport(), list->visualRect(list->model()->index(0, 0)));
    const QRect strip = inWindow(m_window->Canvas4(), m_window->Canvas4()->rect());
    EXPECT_GT(first.top(), strip.bottom());
}

// A path longer than the row ends in "…" and the program's name before the scroll bar, instead of running
// under it.
TEST_P(ListEnd, LongPathIsShortenedBeforeTheScrollBar) {
    showPage(0);
    ScrollingListbox* list = protectedApplications([](int) {
        return QStringLiteral("/opt/vendor/suites/a-very-long-installation-folder-name/with/many/nested/levels/of/"
                              "folders/and/then/some/more/bin/the-application");
    });
    settle();
    QScrollBar* bar = shownScrollBar(list);
    ASSERT_NE(bar, nullptr);
    const int clearRight = bar->mapTo(list, QPoint(0, 0)).x() - list->viewport()->x();
    ASSERT_LT(clearRight, list->viewport()->width());

    QImage row(clearRight * 3, list->RowHeight(), QImage::Format_RGB32);
    row.fill(Qt::white);
    {
        QPainter g(&row);
        m_window->ListboxBlockedApps_CellTextPaint(list, g, 0, 0, 0, 0);
    }
    // Ink of the path line, below the name, between two x positions.
    auto inked = [&row](int left, int right) {
        for (int y = 24; y < row.height(); ++y) {
            for (int x = std::max(0, left); x < right; ++x) {
                if (qGray(row.pixel(x, y)) < 160) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_FALSE(inked(clearRight, row.width()));
    EXPECT_TRUE(inked(clearRight - 40, clearRight)) << "the shortened path leaves the row's width unused";
}

// The designed size, the smallest, heights that are no multiple of a row, and a larger font.
INSTANTIATE_TEST_SUITE_P(Layouts, ListEnd,
                         ::testing::Values(Layout{812, 500, 0}, Layout{680, 450, 0}, Layout{760, 487, 0},
                                           Layout{900, 613, 0}, Layout{812, 500, 15}, Layout{812, 500, 16},
                                           Layout{700, 471, 20}),
                         [](const ::testing::TestParamInfo<Layout>& testInfo) {
                             return std::to_string(testInfo.param.width) + "x" + std::to_string(testInfo.param.height) +
                                    "_font" + std::to_string(testInfo.param.fontPointSize);
                         });
