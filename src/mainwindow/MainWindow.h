#pragma once

#include "core/MainWindowServices.h"
#include "core/Settings.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <array>
#include <memory>

class Canvas;
class DragItem;
class EdgeLayout;
class ScrollingListbox;
class ListBoxTV;
class Listbox;
class PlusMinusControl;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QStackedWidget;

class HotKeyListener;
class GlobalHotKey;
class MainToolbar;

// The main window: the settings column on the left, the pages of protected applications, schedules
// and the log on the right. Its option check boxes show and edit the live settings of core/Settings, and
// its hidden verifier field shows their verifier. One instance, reached through MainWindow::instance(), and by the code
// below the main window through mainWindowServices().
class MainWindow : public QMainWindow, public MainWindowServices {
    Q_OBJECT
    // The size the window is animated by: its content area's, apart from the menu bar and toolbar.
    Q_PROPERTY(QSize contentSize READ contentSize WRITE resizeContent)

public:
    // The window's content size as designed; control rectangles refer to it.
    static constexpr int kDesignWidth = 812;
    static constexpr int kDesignHeight = 500;
    // The height of the rows of the protected applications and of the schedules, as designed.
    static constexpr int kDesignRowHeight = 50;

    // The main window, built on first use; the program's start-up (app/StartupSequence) opens it.
    static MainWindow* instance();
    // The main window if it has been built, else null.
    static MainWindow* existingInstance();

    // Builds a window without opening it; instance() is the way the program gets its window.
    MainWindow();
    ~MainWindow() override;

    void Layout();
    void CreateControls();
    void _CreateControls0();

    // The window's part of the program's start-up, raised once after the controls exist: the controls opened,
    // the toolbar attached, the title bar styled and the window centred.
    void Event_Open();
    // The window closes: the program quits.
    void Event_Close();
    // Asked before the window closes; true keeps it.
    bool Event_CancelClose(bool appQuitting);
    // The program is asked from outside to end: the close's steps run as for the window, and the program quits
    // whatever protection says and whatever window is open. Needs no main window.
    static void closeNow();
    // Registers the login helper and switches it on exactly while protection is on.
    void initialiseLaunchOnBoot() override;

    // While the password gate is shut the settings are locked: the content is disabled and covered, so the
    // window offers nothing even when something other than the gate shows it (another program mapping it,
    // an accessibility client), and such a show is undone. The gate, and a start-up that needs none,
    // unlock them; hiding the window for the close locks them again.
    void lockSettings() override;
    void unlockSettings() override;

    // The window as the code below it reaches it (MainWindowServices).
    void showSettings(const SettingsFile::Options& options) override;
    void setKeyShortCut(bool on) override;
    void showFirstRunWindow() override;
    void addApplicationRows(const QList<DataFile::Application>& applications) override;
    void whenLogListSeen(std::function<void()> build) override;
    void clearLogList() override;
    void addLogRow(const QString& text, LogRow row) override;
    void reloadLogList() override;
    void addLogListing(std::shared_ptr<const LogListing> listing) override;
    void showSchedules() override;
    QWidget* widget() override { return this; }
    void setSettingsLinksEnabled(bool enabled) override;
    void finishFirstRun() override;
    void quitWithoutSaving() override;

    // Control accessors.
    QStackedWidget* PagePanel() const { return m_PagePanel; }
    ListBoxTV* cocoaListbox() const { return m_cocoaListbox; }
    Canvas* Canvas1() const { return m_Canvas1; }
    Listbox* ListboxDatum() const { return m_ListboxDatum; }
    PlusMinusControl* PlusMinusControl2() const { return m_PlusMinusControl2; }
    QLabel* Label2() const { return m_Label2; }
    ScrollingListbox* ListboxBlockedApps() const { return m_ListboxBlockedApps; }
    PlusMinusControl* PlusMinusControl1() const { return m_PlusMinusControl1; }
    QLabel* Label1() const { return m_Label1; }
    Canvas* Canvas3() const { return m_Canvas3; }
    Canvas* Canvas4() const { return m_Canvas4; }
    QPushButton* PushButton1() const { return m_PushButton1; }
    QLineEdit* PrefPassword() const { return m_PrefPassword; }
    QPushButton* PushButton7() const { return m_PushButton7; }
    QCheckBox* PrefTakePhoto() const { return m_PrefTakePhoto; }
    QCheckBox* PrefCloseWindow() const { return m_PrefCloseWindow; }
    QCheckBox* PrefUseTouchID() const { return m_PrefUseTouchID; }
    QCheckBox* PrefQuitBlockedafterSleep() const { return m_PrefQuitBlockedafterSleep; }
    QLabel* Label10() const { return m_Label10; }
    QCheckBox* PrefStatusMenu() const { return m_PrefStatusMenu; }
    QPushButton* EnableButton() const { return m_EnableButton; }
    Canvas* Canvas2() const { return m_Canvas2; }
    QLabel* LabelChangePW() const { return m_LabelChangePW; }
    QCheckBox* CheckBox1() const { return m_CheckBox1; }

    // Menu items of the window's menu bar, found by name; null when the window has no menu bar.
    QAction* EditMenu() const;
    QAction* EditSelectAll() const;
    QAction* UntitledMenu0() const;
    QAction* EditClear() const;
    QAction* EditPaste() const;
    QAction* EditCopy() const;
    QAction* EditCut() const;
    QAction* UntitledMenu1() const;
    QAction* EditUndo() const;
    QAction* FileMenu() const;
    QAction* FileQuit() const;

    // How much the design is scaled up for the user's font (LayoutScale), fixed when the window is built.
    double layoutScale() const { return m_scale; }
    // A length of the design at that scale.
    int scaled(int designLength) const;
    // The designed content size at that scale, as far as the screen has room for it: the window's size at
    // start and on the protected-applications page.
    QSize designSize() const;
    // A content size of the design at the window's scale, made small enough for the window to fit the
    // screen's free area with its menu bar, toolbar and a window manager's frame, but never smaller than
    // drawn: only what the scale adds gives way to the screen.
    QSize scaledToScreen(QSize designContent) const;

    // Where a control lies in window content coordinates for the current content size.
    QRect controlRect(QWidget* control) const;
    // Sets the size of the content area (the window less its menu bar and toolbar).
    void setContentSize(int width, int height);
    void resizeContent(const QSize& size) { setContentSize(size.width(), size.height()); }
    QSize contentSize() const;

    // The toolbar step of the start-up: the toolbar attached and shown, then the title bar styled.
    void attachToolbar();
    // Hides the title, lets the content reach under the title bar and makes the bar transparent.
    void applyTitleBarSettings();

    qint64 widthCache = 0;
    qint64 HeightCache = 0;
    qint64 HeightCache1 = 0;
    qint64 widthCache1 = 0;
    std::shared_ptr<HotKeyListener> hotKeyListener;
    std::shared_ptr<GlobalHotKey> p;
    bool quitDemo = false;
    // Owned by the window, as its child.
    MainToolbar* Toolbar = nullptr;
    bool isLoadingPreferences = false;

    // Handlers of the controls' events.
    void cocoaListbox_Open(ListBoxTV* list);
    bool ListboxDatum_SortColumn(Listbox* list, qint64 column);
    void ListboxDatum_Open(Listbox* list);
    bool ListboxDatum_CellBackgroundPaint(Listbox* list, QPainter& g, qint64 row, qint64 column);
    void ListboxDatum_Change(Listbox* list);
    void PlusMinusControl2_Open(PlusMinusControl* control);
    void ListboxBlockedApps_Change(ScrollingListbox* list);
    void PlusMinusControl1_Open(PlusMinusControl* control);
    bool LabelChangePW_MouseDown(QLabel* label, qint64 x, qint64 y);
    void LabelChangePW_MouseEnter(QLabel* label);
    void LabelChangePW_MouseExit(QLabel* label);

    // The schedules page: its handlers (SchedulesPageHandlers.cpp), and the binding of its controls.
    void connectSchedulesPage();
    bool ListboxDatum_CellClick(Listbox* list, qint64 row, qint64 column, qint64 x, qint64 y);
    bool ListboxDatum_CellTextPaint(Listbox* list, QPainter& g, qint64 row, qint64 column, qint64 x, qint64 y);
    void PlusMinusControl2_MinusClicked(PlusMinusControl* control);
    void PlusMinusControl2_PlusClicked(PlusMinusControl* control);
    void Canvas3_Paint(Canvas* canvas, QPainter& g, const QList<QRect>& areas);
    // The change-password link (defined in SettingsColumn.cpp).
    void LabelChangePW_MouseUp(QLabel* label, qint64 x, qint64 y);
    // The protected-applications page, the settings column and the log page: their handlers live in
    // ProtectedAppsPage.cpp, SettingsColumn.cpp and LogPage.cpp.
    // Binds those handlers to their controls; run once when the controls are built.
    void bindPageHandlers();
    void bindSettings();
    std::array<QCheckBox*, Settings::kOptionCount> optionBoxes() const;
    void Canvas1_Paint(Canvas* canvas, QPainter& g, const QList<QRect>& areas);
    void ListboxBlockedApps_Open(ScrollingListbox* list);
    bool ListboxBlockedApps_CellTextPaint(ScrollingListbox* list, QPainter& g, qint64 row, qint64 column, qint64 x,
                                          qint64 y);
    void ListboxBlockedApps_DropObject(ScrollingListbox* list, const DragItem& item, qint64 action);
    void ListboxBlockedApps_KeyUp(ScrollingListbox* list, const QString& key);
    void PlusMinusControl1_PlusClicked(PlusMinusControl* control);
    void PlusMinusControl1_MinusClicked(PlusMinusControl* control);
    // Adds the applications (desktop entries or executables) in order, as a drop or the open dialog
    // hands them over; the first refusal ends the addition. False while another edit is under way.
    bool addProtectedApplications(const QStringList& paths);
    // Removes the selected protected application, if any.
    void removeSelectedProtectedApplication();
    // What the second line of a protected application's row says: its program, or that it cannot be watched.
    QString protectedRowNote(int row) const;
    void EnableButton_Action(QPushButton* button);
    void PrefStatusMenu_Action(QCheckBox* box);
    void Canvas2_Paint(Canvas* canvas, QPainter& g, const QList<QRect>& areas);
    void PushButton7_Action(QPushButton* button);
    void Canvas4_Paint(Canvas* canvas, QPainter& g, const QList<QRect>& areas);
    void PushButton1_Action(QPushButton* button);
    // True while an addition learns an application's program: edits of the list wait for it.
    bool isEditingProtectedApps = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createPages();
    void createSettingsColumn();
    // Tab runs as the window reads: the toolbar, the settings column downwards, then the page.
    void chainKeyboardFocus();
    // Raises the Open events of the controls that have one, once all controls exist.
    void openControls();

    static QPointer<MainWindow> s_instance;

    double m_scale = 1.0;
    QWidget* m_content = nullptr;
    EdgeLayout* m_layout = nullptr;
    // Waits for the log list's first showing to build it.
    QPointer<QObject> m_logBuild;
    // Blank, in front of the content while the settings are locked.
    QWidget* m_cover = nullptr;
    bool m_settingsLocked = false;

    QStackedWidget* m_PagePanel = nullptr;
    ListBoxTV* m_cocoaListbox = nullptr;
    Canvas* m_Canvas1 = nullptr;
    Listbox* m_ListboxDatum = nullptr;
    PlusMinusControl* m_PlusMinusControl2 = nullptr;
    QLabel* m_Label2 = nullptr;
    ScrollingListbox* m_ListboxBlockedApps = nullptr;
    PlusMinusControl* m_PlusMinusControl1 = nullptr;
    QLabel* m_Label1 = nullptr;
    Canvas* m_Canvas3 = nullptr;
    Canvas* m_Canvas4 = nullptr;
    QPushButton* m_PushButton1 = nullptr;
    QLineEdit* m_PrefPassword = nullptr;
    QPushButton* m_PushButton7 = nullptr;
    QCheckBox* m_PrefTakePhoto = nullptr;
    QCheckBox* m_PrefCloseWindow = nullptr;
    QCheckBox* m_PrefUseTouchID = nullptr;
    QCheckBox* m_PrefQuitBlockedafterSleep = nullptr;
    QLabel* m_Label10 = nullptr;
    QCheckBox* m_PrefStatusMenu = nullptr;
    QPushButton* m_EnableButton = nullptr;
    Canvas* m_Canvas2 = nullptr;
    QLabel* m_LabelChangePW = nullptr;
    QCheckBox* m_CheckBox1 = nullptr;
};

namespace mainwindow {

// Animates the main window to the new content size around its horizontal centre (see WindowResize.h).
bool ResizeWindow(qint64 width, qint64 height);

} // namespace mainwindow
