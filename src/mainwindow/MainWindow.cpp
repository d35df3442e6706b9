#include "mainwindow/MainWindow.h"

#include "core/AppServices.h"
#include "core/GlobalProperties.h"
#include "core/Translations.h"
#include "mainwindow/ControlSettings.h"
#include "mainwindow/EdgeLayout.h"
#include "mainwindow/LogListSource.h"
#include "mainwindow/ToolbarButtons.h"
#include "mainwindow/MainToolbar.h"
#include "platform/Services.h"
#include "widgets/Canvas.h"
#include "widgets/LayoutScale.h"
#include "widgets/ScreenFit.h"
#include "widgets/LinkLabel.h"
#include "widgets/lists/Appearance.h"
#include "widgets/lists/CaptionFit.h"
#include "widgets/lists/ScrollingListbox.h"
#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/NativeTableView.h"
#include "widgets/lists/Listbox.h"
#include "widgets/lists/PlusMinusControl.h"
#include "widgets/effects/TranslucentCanvas.h"
#include "widgets/effects/WindowResize.h"
#include "widgets/effects/WindowStyle.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

QPointer<MainWindow> MainWindow::s_instance;

namespace {

// The content holds never-shown helpers (the verifier field, the check box the rows are drawn with, the
// cover of locked settings); a screen reader lists only the children that are shown, in reading order: the
// settings column from top to bottom, then the pages beside it (the controls were made in another order).
class ContentAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = shown();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr ? int(shown().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QList<QWidget*> shown() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow() && !child->isHidden()) {
                children << child;
            }
        }
        const auto* pages = widget()->findChild<QWidget*>(QStringLiteral("PagePanel"), Qt::FindDirectChildrenOnly);
        const int pagesLeft = pages != nullptr ? pages->x() : std::numeric_limits<int>::max();
        std::stable_sort(children.begin(), children.end(), [pagesLeft](const QWidget* a, const QWidget* b) {
            return std::tuple(a->x() >= pagesLeft, a->y(), a->x()) < std::tuple(b->x() >= pagesLeft, b->y(), b->x());
        });
        return children;
    }
};

QAccessibleInterface* contentAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("QWidget") && object != nullptr && object->isWidgetType() &&
        object->objectName() == QLatin1String("MainWindowContent")) {
        return new ContentAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

using Locks = EdgeLayout::Locks;
constexpr Locks LT = EdgeLayout::Left | EdgeLayout::Top;
constexpr Locks LTR = EdgeLayout::Left | EdgeLayout::Top | EdgeLayout::Right;
constexpr Locks LTRB = EdgeLayout::Left | EdgeLayout::Top | EdgeLayout::Right | EdgeLayout::Bottom;
constexpr Locks LB = EdgeLayout::Left | EdgeLayout::Bottom;
constexpr Locks LRB = EdgeLayout::Left | EdgeLayout::Right | EdgeLayout::Bottom;
constexpr Locks TR = EdgeLayout::Top | EdgeLayout::Right;

enum Page { ProtectedAppsPage = 0, SchedulesPage = 1, LogPage = 2, BlankPage = 3, PageCount = 4 };

// The buttons that switch protection and open the photo folder stand out from plain push buttons.
const char* const kProminentButtonStyle = "QPushButton { border: 1px solid palette(mid); border-radius: 6px;"
                                          " background: palette(button); padding: 2px 12px; }"
                                          "QPushButton:pressed { background: palette(midlight); }"
                                          "QPushButton:disabled { color: palette(mid); }";

template <typename T> T* named(T* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

// The system font; at a size the design gives in points, grown with the window's scale.
QFont systemFont(int pointSize = 0, double scale = 1.0) {
    QFont font = QApplication::font();
    if (pointSize > 0) {
        font = LayoutScale::sized(font, pointSize, true, scale);
    }
    return font;
}

QFont thinFont() {
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setWeight(QFont::Thin);
    if (!QFontInfo(font).exactMatch()) {
        return systemFont();
    }
    return font;
}

void colourText(QWidget* widget, QRgb rgb, QPalette::ColorRole dark = QPalette::WindowText) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, designColour(palette, rgb, dark));
    widget->setPalette(palette);
}

} // namespace

MainWindow* MainWindow::instance() {
    if (!s_instance) {
        s_instance = new MainWindow();
        platform::Services::attach<MainWindowServices>(s_instance);
    }
    return s_instance;
}

MainWindow* MainWindow::existingInstance() {
    return s_instance;
}

MainWindow::MainWindow() : m_scale(LayoutScale::current()) {
    setObjectName(QStringLiteral("MainWindow"));
    isLoadingPreferences = false;
    Layout();
    CreateControls();
}

MainWindow::~MainWindow() {
    platform::Services::detach<MainWindowServices>(this);
    hotKeyListener.reset();
    p.reset();
}

void MainWindow::Layout() {
    if (AppServices* app = App()) {
        setMenuBar(app->mainMenuBar());
    }

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("MainWindowContent"));
    static const bool accessibleInstalled = (QAccessible::installFactory(contentAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setCentralWidget(m_content);
    m_layout = new EdgeLayout(m_content, QSize(kDesignWidth, kDesignHeight), m_scale);

    m_content->setMinimumSize(scaledToScreen(QSize(680, 450)));
    m_content->setMaximumSize(32000, 32000);
    setWindowTitle(QStringLiteral("Sentrel!"));
    // The title is cleared once set-up is done; screen readers still need to know the window.
    setAccessibleName(QStringLiteral("Sentrel!"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setContentSize(designSize().width(), designSize().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    setVisible(false);
}

void MainWindow::Event_Open() {
    openControls();

    attachToolbar();
    const QSize otherPages = scaledToScreen(QSize(950, 500));
    widthCache = otherPages.width();
    HeightCache = otherPages.height();
    widthCache1 = otherPages.width();
    HeightCache1 = otherPages.height();

    if (TranslucentCanvas::available()) {
        applyTitleBarSettings();
        setContentSize(contentSize().width(), designSize().height());
    }
    // On a screen too small for the pages (a large scale) the window takes what the screen has and its pages
    // scroll.
    ScreenFit::fitMain(this);
    // Centred again now that the toolbar has given the window its full height; on a screen too small for
    // it (a large scale) its title bar stays on the screen, where the window can still be moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QPoint centred = available.center() - rect().center();
        move(qMax(centred.x(), available.left()), qMax(centred.y(), available.top()));
    }
}

void MainWindow::CreateControls() {
    _CreateControls0();
}

void MainWindow::_CreateControls0() {
    createPages();

    m_PrefPassword = named(new QLineEdit(m_content), "PrefPassword");
    m_layout->place(m_PrefPassword, QRect(0, -69, 200, 25), LTR);
    // Holds the master-password verifier: nobody sees it, tabs into it or reads it through accessibility.
    m_PrefPassword->setEchoMode(QLineEdit::Password);
    m_PrefPassword->setFocusPolicy(Qt::NoFocus);
    m_PrefPassword->setFrame(true);
    m_PrefPassword->setReadOnly(false);
    m_PrefPassword->setAccessibleName(QString());
    m_PrefPassword->setVisible(false);

    createSettingsColumn();
    fitCaptions(m_content);

    m_CheckBox1 = named(new QCheckBox(QStringLiteral("Untitled"), m_content), "CheckBox1");
    m_layout->place(m_CheckBox1, QRect(226, -69, 19, 20), LT);
    m_CheckBox1->setVisible(false);

    connectSchedulesPage();
    bindPageHandlers();

    m_cover = named(new QWidget(m_content), "SettingsCover");
    m_layout->place(m_cover, QRect(0, 0, kDesignWidth, kDesignHeight), LTRB);
    m_cover->setAutoFillBackground(true);
    m_cover->setVisible(false);
}

void MainWindow::createPages() {
    m_PagePanel = named(new QStackedWidget(m_content), "PagePanel");
    m_layout->place(m_PagePanel, QRect(395, 0, 417, 500), LTRB);
    QWidget* pages[PageCount];
    for (int i = 0; i < PageCount; ++i) {
        pages[i] = new QWidget(m_PagePanel);
        pages[i]->setObjectName(QStringLiteral("PagePanelPage%1").arg(i));
        m_PagePanel->addWidget(pages[i]);
    }
    m_PagePanel->setCurrentIndex(ProtectedAppsPage);

    m_cocoaListbox = named(new ListBoxTV(pages[LogPage]), "cocoaListbox");
    m_cocoaListbox->setDataSource(std::make_shared<LogListSource>(m_cocoaListbox));
    m_layout->place(m_cocoaListbox, QRect(395, -16, 417, 516), LTRB, m_PagePanel);
    applySettings(m_cocoaListbox, {
                                      {"ColumnCount", 1},
                                      {"ColumnWidths", QString()},
                                      {"HasHeading", false},
                                      {"ScrollbarVertical", true},
                                      {"ScrollbarHorizontal", false},
                                      {"AutoHideScrollBars", true},
                                      {"SelectionType", 0},
                                      {"RequiresSelection", false},
                                      {"EnableDrag", false},
                                      {"EnableDragReorder", false},
                                      {"MaintainColumnWidths", true},
                                      {"ColumnsResizable", false},
                                      {"UseFocusRing", false},
                                      {"GridLinesHorizontal", 0},
                                      {"GridLinesVertical", 0},
                                      {"TextFont", QStringLiteral("System")},
                                      {"TextSize", 0},
                                      {"DefaultRowHeight", 0},
                                      {"Hierarchical", false},
                                      {"InitialValue", QString()},
                                      {"ListIndex", 0},
                                      {"ScrollPosition", 0},
                                      {"SortedColumn", 0},
                                      {"UseContextualClickEvent", false},
                                      {"AcceptTabs", false},
                                      {"allowsColumnReordering", false},
                                      {"allowsColumnResizing", false},
                                      {"allowsColumnSelection", false},
                                      {"allowsEmptySelection", false},
                                      {"allowsMultipleSelection", false},
                                      {"autohidesScrollers", false},
                                      {"hasHorizontalScroller", false},
                                      {"hasVerticalScroller", false},
                                  });
    connect(m_cocoaListbox, &ListBoxTV::Open, this, [this] { cocoaListbox_Open(m_cocoaListbox); });
    m_cocoaListbox->setAccessibleName(QStringLiteral("Access log"));

    m_Canvas1 = named(new Canvas(pages[ProtectedAppsPage]), "Canvas1");
    m_layout->place(m_Canvas1, QRect(395, 0, 417, 29), LTR, m_PagePanel);

    const ControlSettingList plainListSettings = {
        {"ColumnCount", 1},
        {"ColumnWidths", QString()},
        {"DefaultRowHeight", scaled(kDesignRowHeight)},
        {"HasHeader", false},
        {"HasBorder", false},
        {"HasVerticalScrollbar", true},
        {"HasHorizontalScrollbar", false},
        {"AllowAutoHideScrollbars", true},
        {"RowSelectionType", 0},
        {"RequiresSelection", false},
        {"AllowExpandableRows", false},
        {"AllowResizableColumns", false},
        {"AllowRowDragging", false},
        {"AllowRowReordering", false},
        {"DropIndicatorVisible", false},
        {"AllowFocusRing", false},
        {"HeadingIndex", -1},
        {"GridLinesHorizontalStyle", 0},
        {"GridLinesVerticalStyle", 0},
        {"InitialValue", QString()},
    };

    m_ListboxDatum = named(new Listbox(pages[SchedulesPage]), "ListboxDatum");
    m_ListboxDatum->setAccessibleName(QStringLiteral("Schedules"));
    m_layout->place(m_ListboxDatum, QRect(395, 29, 417, 471), LTRB, m_PagePanel);
    applySettings(m_ListboxDatum, plainListSettings);
    m_ListboxDatum->SortColumn = [this](qint64 column) {
        return ListboxDatum_SortColumn(m_ListboxDatum, column);
    };
    connect(m_ListboxDatum, &Listbox::Change, this, [this] { ListboxDatum_Change(m_ListboxDatum); });
    connect(m_ListboxDatum, &Listbox::Open, this, [this] { ListboxDatum_Open(m_ListboxDatum); });
    m_ListboxDatum->CellBackgroundPaint = [this](QPainter& g, qint64 row, qint64 column) {
        return ListboxDatum_CellBackgroundPaint(m_ListboxDatum, g, row, column);
    };

    const ControlSettingList plusMinusSettings = {
        {"plusEnabled", false},
        {"minusEnabled", false},
        {"OverControlPlus", false},
        {"OverControlMin", false},
        {"Transparent", true},
        {"AllowTabs", true},
        {"AllowFocus", false},
        {"AllowFocusRing", false},
        {"EraseBackground", true},
        {"HasBackgroundColor", false},
        {"BackgroundColor", QColor(0xFF, 0xFF, 0xFF)},
    };

    // The footers lie over the foot of their lists but are the page's children: a table tells screen readers
    // only of its cells, so controls inside it would be out of their reach.
    m_PlusMinusControl2 = named(new PlusMinusControl(pages[SchedulesPage]), "PlusMinusControl2");
    m_PlusMinusControl2->CanvasPlus()->setAccessibleName(QStringLiteral("Add schedule"));
    m_PlusMinusControl2->CanvasMinus()->setAccessibleName(QStringLiteral("Remove schedule"));
    m_layout->place(m_PlusMinusControl2, QRect(395, 474, 54, 26), LB, m_PagePanel);
    applySettings(m_PlusMinusControl2, plusMinusSettings);
    m_ListboxDatum->setFooterHeight(m_PlusMinusControl2->height());
    connect(m_PlusMinusControl2, &PlusMinusControl::Open, this,
            [this] { PlusMinusControl2_Open(m_PlusMinusControl2); });

    m_Label2 = named(new QLabel(Translations::t_AddChedule(), pages[SchedulesPage]), "Label2");
    m_layout->place(m_Label2, QRect(461, 474, 255, 20), LRB, m_PagePanel);
    m_Label2->setFont(thinFont());
    colourText(m_Label2, 0x000000);

    m_ListboxBlockedApps = named(new ScrollingListbox(pages[ProtectedAppsPage]), "ListboxBlockedApps");
    m_ListboxBlockedApps->setAccessibleName(QStringLiteral("Protected applications"));
    m_layout->place(m_ListboxBlockedApps, QRect(395, 25, 417, 475), LTRB, m_PagePanel);
    ControlSettingList appListSettings = plainListSettings;
    for (auto& [name, value] : appListSettings) {
        if (qstrcmp(name, "ColumnCount") == 0) {
            value = 3;
        } else if (qstrcmp(name, "ColumnWidths") == 0) {
            value = QStringLiteral("*,0,0");
        } else if (qstrcmp(name, "HasVerticalScrollbar") == 0) {
            value = false;
        }
    }
    applySettings(m_ListboxBlockedApps, appListSettings);
    connect(m_ListboxBlockedApps, &ScrollingListbox::Change, this,
            [this] { ListboxBlockedApps_Change(m_ListboxBlockedApps); });

    m_PlusMinusControl1 = named(new PlusMinusControl(pages[ProtectedAppsPage]), "PlusMinusControl1");
    m_PlusMinusControl1->CanvasPlus()->setAccessibleName(QStringLiteral("Add application"));
    m_PlusMinusControl1->CanvasMinus()->setAccessibleName(QStringLiteral("Remove application"));
    m_layout->place(m_PlusMinusControl1, QRect(395, 474, 54, 26), LB, m_PagePanel);
    applySettings(m_PlusMinusControl1, plusMinusSettings);
    m_ListboxBlockedApps->setFooterHeight(m_PlusMinusControl1->height());
    connect(m_PlusMinusControl1, &PlusMinusControl::Open, this,
            [this] { PlusMinusControl1_Open(m_PlusMinusControl1); });

    m_Label1 = named(new QLabel(Translations::t_AddApps(), pages[ProtectedAppsPage]), "Label1");
    // Reaches to the page's right edge, so that the hint is whole at the window's designed size.
    m_layout->place(m_Label1, QRect(469, 474, 335, 20), LRB, m_PagePanel);
    m_Label1->setFont(thinFont());
    colourText(m_Label1, 0x000000);

    m_Canvas3 = named(new Canvas(pages[SchedulesPage]), "Canvas3");
    m_layout->place(m_Canvas3, QRect(395, 0, 417, 29), LTR, m_PagePanel);

    m_Canvas4 = named(new Canvas(pages[LogPage]), "Canvas4");
    m_layout->place(m_Canvas4, QRect(395, 0, 417, 29), LTR, m_PagePanel);

    m_PushButton1 = named(new QPushButton(Translations::t_Listclear(), m_Canvas4), "PushButton1");
    m_layout->place(m_PushButton1, QRect(714, 4, 90, 20), TR, m_Canvas4);
    m_PushButton1->setAutoDefault(false);
    m_PushButton1->setDefault(false);
}

void MainWindow::createSettingsColumn() {
    auto checkBox = [this](const char* name, const QString& caption, QRect rect) {
        auto* box = named(new QCheckBox(caption, m_content), name);
        m_layout->place(box, rect, LT);
        box->setFont(systemFont());
        box->setChecked(false);
        return box;
    };

    m_PushButton7 = named(new QPushButton(Translations::t_View1(), m_content), "PushButton7");
    m_layout->place(m_PushButton7, QRect(275, 326, 102, 25), LT);
    m_PushButton7->setStyleSheet(QLatin1String(kProminentButtonStyle));
    m_PushButton7->setAutoDefault(false);
    m_PushButton7->setDefault(false);
    // The window's cancel button: Escape clicks it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, m_PushButton7, &QPushButton::click);

    m_PrefTakePhoto = checkBox("PrefTakePhoto", Translations::t_TakePhoto(), QRect(20, 329, 255, 18));
    m_PrefCloseWindow = checkBox("PrefCloseWindow", Translations::t_AutoClosePasswordWindow(), QRect(20, 295, 363, 18));
    m_PrefUseTouchID = checkBox("PrefUseTouchID", Translations::t_EnableTouchID(), QRect(20, 261, 375, 18));
    m_PrefQuitBlockedafterSleep =
        checkBox("PrefQuitBlockedafterSleep", Translations::t_Closewhenwakingsleep(), QRect(20, 227, 375, 18));

    m_Label10 = named(new QLabel(QStringLiteral("Hotkey Ctrl+Alt+Super+I"), m_content), "Label10");
    m_layout->place(m_Label10, QRect(42, 200, 233, 24), LT);
    m_Label10->setFont(systemFont(8, m_scale));
    colourText(m_Label10, 0x000000);

    m_PrefStatusMenu = checkBox("PrefStatusMenu", Translations::t_HideStatusMenu(), QRect(20, 184, 363, 18));
    m_PrefStatusMenu->installEventFilter(this);

    m_EnableButton = named(new QPushButton(Translations::t_enablequenor(), m_content), "EnableButton");
    m_layout->place(m_EnableButton, QRect(51, 106, 296, 30), LT);
    m_EnableButton->setStyleSheet(QLatin1String(kProminentButtonStyle));
    m_EnableButton->setAutoDefault(false);
    m_EnableButton->setDefault(false);

    m_Canvas2 = named(new Canvas(m_content), "Canvas2");
    m_layout->place(m_Canvas2, QRect(-8, 51, 391, 32), LT);

    m_LabelChangePW = named(new LinkLabel(Translations::t_ChangePassword(), m_content), "LabelChangePW");
    m_layout->place(m_LabelChangePW, QRect(56, 137, 225, 20), LT);
    m_LabelChangePW->setFont(systemFont(10, m_scale));
    colourText(m_LabelChangePW, 0x0432FF, QPalette::Link);
    m_LabelChangePW->setAttribute(Qt::WA_Hover);
    m_LabelChangePW->installEventFilter(this);

    // A link the keyboard reaches too; Space or Return follows it.
    m_LabelChangePW->setFocusPolicy(Qt::TabFocus);
    m_LabelChangePW->setAccessibleName(Translations::t_ChangePassword());

    chainKeyboardFocus();
}

void MainWindow::chainKeyboardFocus() {
    QList<QWidget*> chain;
    if (Toolbar != nullptr) {
        chain << Toolbar->BtGeneral << Toolbar->BtLock << Toolbar->BtLog;
    }
    chain << m_EnableButton << m_LabelChangePW << m_PrefStatusMenu << m_PrefQuitBlockedafterSleep << m_PrefUseTouchID
          << m_PrefCloseWindow << m_PrefTakePhoto << m_PushButton7 << m_ListboxBlockedApps
          << m_PlusMinusControl1->CanvasPlus() << m_PlusMinusControl1->CanvasMinus() << m_ListboxDatum
          << m_PlusMinusControl2->CanvasPlus() << m_PlusMinusControl2->CanvasMinus() << m_PushButton1 << m_cocoaListbox;
    // Pairwise: the list form of setTabOrder is newer than the Qt this builds against.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

void MainWindow::openControls() {
    m_cocoaListbox->open();
    m_ListboxDatum->open();
    m_PlusMinusControl2->open();
    m_ListboxBlockedApps->open();
    m_PlusMinusControl1->open();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (Event_CancelClose(false)) {
        event->ignore();
        return;
    }
    event->accept();
    Event_Close();
}

void MainWindow::lockSettings() {
    m_settingsLocked = true;
    m_content->setEnabled(false);
    if (Toolbar != nullptr) {
        Toolbar->setEnabled(false);
    }
    m_cover->raise();
    m_cover->setVisible(true);
}

void MainWindow::unlockSettings() {
    m_settingsLocked = false;
    m_cover->setVisible(false);
    m_content->setEnabled(true);
    if (Toolbar != nullptr) {
        Toolbar->setEnabled(true);
    }
}

void MainWindow::finishFirstRun() {
    setContentSize(contentSize().width(), designSize().height());
    const bool visible = isVisible();
    // New flags re-create the native window, which hides it; it comes back as it was. No maximise button:
    // the window has none at any other start, and the set-up must not make its first run look different.
    setWindowFlags(windowFlags() | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    if (visible) {
        show();
    }
    if (Toolbar != nullptr) {
        Toolbar->setVisible(true);
    }
    setWindowTitle(QString());
    m_PagePanel->setCurrentIndex(ProtectedAppsPage);
}

void MainWindow::quitWithoutSaving() {
    quitDemo = true;
    close();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_settingsLocked) {
        // Not shown by the gate: hidden again once the show is done, unless the gate opens it meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (m_settingsLocked) {
                hide();
            }
        });
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_LabelChangePW) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            return LabelChangePW_MouseDown(m_LabelChangePW, qint64(mouse->position().x()),
                                           qint64(mouse->position().y()));
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            LabelChangePW_MouseUp(m_LabelChangePW, qint64(mouse->position().x()), qint64(mouse->position().y()));
            return true;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                LabelChangePW_MouseUp(m_LabelChangePW, 0, 0);
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // The link is underlined while it has the focus, so that the keyboard's place shows.
            QFont font = m_LabelChangePW->font();
            font.setUnderline(event->type() == QEvent::FocusIn);
            m_LabelChangePW->setFont(font);
            break;
        }
        case QEvent::Enter:
            LabelChangePW_MouseEnter(m_LabelChangePW);
            break;
        case QEvent::Leave:
            LabelChangePW_MouseExit(m_LabelChangePW);
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

#define SENTREL_MENU_ITEM(accessor)                                                                                    \
    QAction* MainWindow::accessor() const {                                                                            \
        return menuBar()->findChild<QAction*>(QStringLiteral(#accessor));                                              \
    }
SENTREL_MENU_ITEM(EditMenu)
SENTREL_MENU_ITEM(EditSelectAll)
SENTREL_MENU_ITEM(UntitledMenu0)
SENTREL_MENU_ITEM(EditClear)
SENTREL_MENU_ITEM(EditPaste)
SENTREL_MENU_ITEM(EditCopy)
SENTREL_MENU_ITEM(EditCut)
SENTREL_MENU_ITEM(UntitledMenu1)
SENTREL_MENU_ITEM(EditUndo)
SENTREL_MENU_ITEM(FileMenu)
SENTREL_MENU_ITEM(FileQuit)
#undef SENTREL_MENU_ITEM

int MainWindow::scaled(int designLength) const {
    return LayoutScale::scaled(designLength, m_scale);
}

QSize MainWindow::designSize() const {
    return scaledToScreen(QSize(kDesignWidth, kDesignHeight));
}

QSize MainWindow::scaledToScreen(QSize designContent) const {
    const QSize content = LayoutScale::scaled(designContent, m_scale);
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr || content == designContent) {
        return content;
    }
    // A window manager's frame, the same whether or not the window is shown yet, so that the window keeps one
    // size for each page: a title bar and borders.
    const QSize frame(8, 32);
    // The menu bar and the toolbar lie above the content; the toolbar counts before it is attached too.
    int bars = menuWidget() != nullptr ? menuWidget()->sizeHint().height() : 0;
    bars += Toolbar != nullptr ? Toolbar->sizeHint().height() : MainToolbar().sizeHint().height();
    return content.boundedTo(screen->availableGeometry().size() - QSize(0, bars) - frame).expandedTo(designContent);
}

QRect MainWindow::controlRect(QWidget* control) const {
    return m_layout->windowRect(control);
}

void MainWindow::setContentSize(int width, int height) {
    // The frame is laid out anew before the menu bar and toolbar are measured and again after the
    // resize: a hidden window gets no resize events to do it.
    auto layOut = [this] {
        if (QLayout* frame = layout()) {
            frame->invalidate();
            frame->activate();
        }
    };
    layOut();
    const QSize chrome = size() - m_content->size();
    resize(width + qMax(0, chrome.width()), height + qMax(0, chrome.height()));
    layOut();
    m_layout->update();
}

QSize MainWindow::contentSize() const {
    return m_content->size();
}

void MainWindow::attachToolbar() {
    if (Toolbar) {
        return;
    }
    const QSize content = contentSize();
    Toolbar = new MainToolbar(this);
    addToolBar(Qt::TopToolBarArea, Toolbar);
    Toolbar->setVisible(true);
    connect(m_PagePanel, &QStackedWidget::currentChanged, Toolbar, [this] {
        for (ToolbarButton* button :
             std::initializer_list<ToolbarButton*>{Toolbar->BtGeneral, Toolbar->BtLock, Toolbar->BtLog}) {
            button->tellPageShown();
        }
    });
    chainKeyboardFocus();
    // The toolbar takes its height from the window, not from the pages.
    setContentSize(content.width(), content.height());
}

void MainWindow::applyTitleBarSettings() {
    WindowStyle::titleVisibility(this, WindowStyle::Hidden);
    WindowStyle::setStyleMask(this, WindowStyle::styleMask(this) | WindowStyle::kStyleFullSizeContentView);
    WindowStyle::titlebarAppearsTransparent(this, true);
}

namespace mainwindow {

bool ResizeWindow(qint64 width, qint64 height) {
    return effects::ResizeWindow(MainWindow::instance(), width, height);
}

} // namespace mainwindow

// Handlers whose whole behaviour is settled by the controls they serve.

void MainWindow::cocoaListbox_Open(ListBoxTV* list) {
    list->TableView()->setAllowsEmptySelection(true);
    list->TableView()->setAllowsTypeSelect(false);
    list->TableView()->setRowHeight(scaled(22));
}

bool MainWindow::ListboxDatum_SortColumn(Listbox*, qint64) {
    return true;
}

void MainWindow::ListboxDatum_Open(Listbox* list) {
    for (int column = 0; column <= 4; ++column) {
        list->setHeaderType(column, 1);
    }
}

bool MainWindow::ListboxDatum_CellBackgroundPaint(Listbox* list, QPainter&, qint64 row, qint64) {
    // Rows have no background of their own; the selected one shows the selection, so the keyboard's choice
    // is seen.
    return row >= list->ListCount() || !list->Selected(int(row));
}

void MainWindow::ListboxDatum_Change(Listbox* list) {
    m_PlusMinusControl2->setMinusEnabled(list->ListIndex() >= 0);
    m_PlusMinusControl2->update();
}

void MainWindow::PlusMinusControl2_Open(PlusMinusControl* control) {
    control->setMinusEnabled(false);
    control->setPlusEnabled(true);
}

void MainWindow::ListboxBlockedApps_Change(ScrollingListbox* list) {
    m_PlusMinusControl1->setMinusEnabled(list->ListIndex() >= 0);
    m_PlusMinusControl1->update();
}

void MainWindow::PlusMinusControl1_Open(PlusMinusControl* control) {
    control->setMinusEnabled(false);
    control->setPlusEnabled(true);
}

bool MainWindow::LabelChangePW_MouseDown(QLabel*, qint64, qint64) {
    return true;
}

void MainWindow::LabelChangePW_MouseEnter(QLabel* label) {
    label->setCursor(Qt::PointingHandCursor);
}

void MainWindow::LabelChangePW_MouseExit(QLabel* label) {
    label->setCursor(Qt::ArrowCursor);
}
