#include "mainwindow/ToolbarButtons.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/MainWindow.h"

#include "core/Pictures.h"
#include "platform/DesktopServices.h"
#include "platform/Services.h"
#include "mock/FakeDesktop.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"

#include "widgets/effects/WindowStyle.h"
#include "app/SharedState.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

// The darkest and the lightest opaque pixel of an icon.
std::pair<int, int> inkLightness(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    int darkest = 256;
    int lightest = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() == 255) {
                darkest = std::min(darkest, colour.lightness());
                lightest = std::max(lightest, colour.lightness());
            }
        }
    }
    return {darkest, lightest};
}

class PaletteScope {
public:
    explicit PaletteScope(const QPalette& palette) : m_saved(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

QPalette paletteWith(QColor window, QColor text) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

} // namespace

TEST(MainToolbar, HoldsItsThreeItemsInAFixedOrder) {
    MainToolbar toolbar;
    EXPECT_EQ(toolbar.objectName(), "my_application_mainToolbar");
    EXPECT_FALSE(toolbar.isMovable());
    EXPECT_FALSE(toolbar.isFloatable());
    EXPECT_EQ(toolbar.contextMenuPolicy(), Qt::PreventContextMenu);

    const QString space = QLatin1String(MainToolbar::kSpaceItemIdentifier);
    const QStringList expected = {"Options", "Lock", "Log", space, space, space, space, space};
    EXPECT_EQ(toolbar.Event_toolbarDefaultItemIdentifiers(), expected);
    EXPECT_EQ(toolbar.Event_toolbarAllowedItemIdentifiers(), expected);

    EXPECT_EQ(toolbar.actions(), QList<QAction*>({toolbar.BtGeneralItem, toolbar.BtLockToolItem, toolbar.BtLogItem}));
    EXPECT_EQ(toolbar.Event_itemForItemIdentifier("Options"), toolbar.BtGeneralItem);
    EXPECT_EQ(toolbar.Event_itemForItemIdentifier("Lock"), toolbar.BtLockToolItem);
    EXPECT_EQ(toolbar.Event_itemForItemIdentifier("Log"), toolbar.BtLogItem);
    EXPECT_EQ(toolbar.Event_itemForItemIdentifier("Log", false), toolbar.BtLogItem);
    EXPECT_EQ(toolbar.Event_itemForItemIdentifier(space), nullptr);
    EXPECT_EQ(toolbar.Event_itemForItemIdentifier("log"), nullptr);

    struct Expected {
        ToolbarButton* button;
        QAction* item;
        const char* label;
        QSize iconSize;
        const char* toolTip;
        int page;
    };
    for (const Expected& e : {
             Expected{toolbar.BtGeneral, toolbar.BtGeneralItem, "Options", {22, 16}, "Locked Applications", 0},
             Expected{toolbar.BtLock,
                      toolbar.BtLockToolItem,
                      "Lock",
                      {20, 22},
                      "Add Schedules for protected applications",
                      1},
             Expected{toolbar.BtLog, toolbar.BtLogItem, "Log", {24, 24}, "Show Log", 2},
         }) {
        EXPECT_EQ(toolbar.widgetForAction(e.item), e.button) << e.label;
        EXPECT_EQ(e.item->text(), e.label);
        EXPECT_EQ(e.button->text(), e.label);
        EXPECT_EQ(e.button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_EQ(e.button->iconShapeSize(), e.iconSize) << e.label;
        EXPECT_EQ(e.button->iconSize(), ToolbarButton::kIconBox);
        // Drawn at its own size inside the shared box.
        const QImage drawn = e.button->icon().pixmap(ToolbarButton::kIconBox).toImage();
        QRect inked;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (drawn.pixelColor(x, y).alpha() > 0) {
                    inked |= QRect(x, y, 1, 1);
                }
            }
        }
        EXPECT_LE(inked.width(), e.iconSize.width()) << e.label;
        EXPECT_LE(inked.height(), e.iconSize.height()) << e.label;
        EXPECT_GE(inked.width() * inked.height(), e.iconSize.width() * e.iconSize.height() / 3) << e.label;
        EXPECT_EQ(e.button->toolTip(), e.toolTip);
        EXPECT_EQ(e.button->page(), e.page);
        EXPECT_FALSE(e.button->icon().isNull()) << e.label;
    }
}

TEST(MainToolbar, IconsAreInkedForLightAndDarkPalettes) {
    MainToolbar toolbar;
    for (ToolbarButton* button :
         {static_cast<ToolbarButton*>(toolbar.BtGeneral), static_cast<ToolbarButton*>(toolbar.BtLock),
          static_cast<ToolbarButton*>(toolbar.BtLog)}) {
        {
            PaletteScope light(paletteWith(QColor(240, 240, 240), QColor(20, 20, 20)));
            const auto [darkest, lightest] = inkLightness(button->icon().pixmap(button->iconSize()));
            EXPECT_LE(lightest, 40) << button->text().toStdString();
            EXPECT_GE(darkest, 0);
        }
        {
            PaletteScope dark(paletteWith(QColor(30, 30, 30), QColor(235, 235, 235)));
            const auto [darkest, lightest] = inkLightness(button->icon().pixmap(button->iconSize()));
            EXPECT_GE(darkest, 200) << button->text().toStdString();
            EXPECT_LE(lightest, 255);
        }
    }
}

TEST(MainToolbar, IconsAreCrispAtDevicePixelRatiosOneAndTwo) {
    MainToolbar toolbar;
    const QByteArray source = SecurityKeyTemplate();
    ASSERT_FALSE(source.isEmpty());
    const QIcon icon = toolbar.BtGeneral->icon();
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap drawn = icon.pixmap(QSize(22, 16), ratio);
        const QSize pixels = (QSizeF(22, 16) * ratio).toSize();
        ASSERT_EQ(drawn.size(), pixels) << ratio;
        // The shape drawn straight at this many pixels: the icon must match it, not a scaled copy.
        QImage straight(pixels, QImage::Format_ARGB32_Premultiplied);
        straight.fill(Qt::transparent);
        {
            QPainter g(&straight);
            QSvgRenderer(source).render(&g, QRectF(QPointF(0, 0), QSizeF(pixels)));
        }
        const QImage image = drawn.toImage();
        int differing = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                differing += std::abs(image.pixelColor(x, y).alpha() - straight.pixelColor(x, y).alpha()) > 8;
            }
        }
        EXPECT_EQ(differing, 0) << "at ratio " << ratio;
    }
}

TEST(MainWindow, TheToolbarStepAttachesTheToolbarAndStylesTheTitleBarOnce) {
    MainWindow window;
    window.attachToolbar();
    ASSERT_NE(window.Toolbar, nullptr);
    EXPECT_EQ(window.toolBarArea(window.Toolbar), Qt::TopToolBarArea);
    EXPECT_FALSE(window.Toolbar->isHidden());
    EXPECT_EQ(window.contentSize(), QSize(812, 500)); // the toolbar does not eat into the pages
    MainToolbar* first = window.Toolbar;
    window.attachToolbar();
    EXPECT_EQ(window.Toolbar, first);

    const qint64 before = WindowStyle::styleMask(&window);
    window.applyTitleBarSettings();
    EXPECT_EQ(WindowStyle::styleMask(&window), before | WindowStyle::kStyleFullSizeContentView);
    // Or-ed in: a second time carries nothing into the next bit.
    window.applyTitleBarSettings();
    EXPECT_EQ(WindowStyle::styleMask(&window), before | WindowStyle::kStyleFullSizeContentView);
}

// A screen reader learns which page is shown from the toolbar item read as checked, and each item's
// description names its own page.
TEST(MainWindow, ScreenReadersReadTheToolbarItemOfTheShownPageAsChecked) {
    MainWindow window;
    window.attachToolbar();
    MainToolbar* toolbar = window.Toolbar;
    const ToolbarButton* items[] = {toolbar->BtGeneral, toolbar->BtLock, toolbar->BtLog};
    const char* pages[] = {"protected applications", "schedules", "access log"};
    for (const int shown : {1, 2, 0}) {
        window.PagePanel()->setCurrentIndex(shown);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(items[i]->text().toStdString() + " while page " + std::to_string(shown) + " is shown");
            QAccessibleInterface* item = QAccessible::queryAccessibleInterface(const_cast<ToolbarButton*>(items[i]));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->role(), QAccessible::Button);
            EXPECT_EQ(item->text(QAccessible::Name), items[i]->text());
            EXPECT_TRUE(item->text(QAccessible::Description).contains(QLatin1String(pages[i])))
                << item->text(QAccessible::Description).toStdString();
            EXPECT_TRUE(item->state().checkable);
            EXPECT_EQ(item->state().checked, i == shown);
        }
    }
}

// No line under the toolbar: the toolbar and the window behind it are one surface.
TEST(MainWindow, NoLineIsDrawnUnderTheToolbar) {
    MainWindow window;
    window.attachToolbar();
    window.show();
    MainToolbar* toolbar = window.Toolbar;
    const QImage image = toolbar->grab().toImage();
    // A column right of the three buttons, where only the toolbar's own panel is drawn: its last rows
    // follow the panel's gentle shading without a step.
    const int x = image.width() - 4;
    const int above = image.pixelColor(x, image.height() - 6).lightness();
    for (int y = image.height() - 3; y < image.height(); ++y) {
        EXPECT_LE(std::abs(image.pixelColor(x, y).lightness() - above), 6)
            << "at row " << y << " of " << image.height();
    }
}

TEST(MainWindow, StartsUpWithTheToolbarShownAndThePagesAtTheirDesignedSize) {
    TempHome home;
    SharedState::resetAll();
    platform::fake::installFakeDesktop();

    MainWindow* window = startedWindow();
    ASSERT_NE(window->Toolbar, nullptr);
    EXPECT_TRUE(window->Toolbar->isVisible());
    EXPECT_EQ(window->toolBarArea(window->Toolbar), Qt::TopToolBarArea);
    EXPECT_EQ(window->contentSize(), QSize(812, 500));
    EXPECT_TRUE(WindowStyle::styleMask(window) & WindowStyle::kStyleFullSizeContentView);
    EXPECT_FALSE(WindowStyle::styleMask(window) & (WindowStyle::kStyleFullSizeContentView << 1));
    // Centred with the toolbar counted in, not before it was added (to within a frame unknown until shown),
    // but never with its title bar off a screen too small for it.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_GE(frame.left(), available.left());
    EXPECT_GE(frame.top(), available.top());
    const QPoint centred = available.center() - QPoint(frame.width() / 2, frame.height() / 2);
    EXPECT_LE(std::abs(frame.top() - qMax(centred.y(), available.top())), 4) << frame.top();
    EXPECT_LE(std::abs(frame.left() - qMax(centred.x(), available.left())), 4) << frame.left();

    delete window;
    SharedState::resetAll();
    platform::Services::reset();
}
