#pragma once

#include "core/ShownApplication.h"
#include "protection/LockRecord.h"
#include "widgets/Canvas.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

namespace platform {
class ProcessExitWatcher;
}

class TranslucentCanvas;
class QEventLoop;
class QLineEdit;
class QPainter;
class QTimer;

// The lock window: a small borderless panel above every other window that asks for the master password
// while a protected application is held stopped at its start. It acts for one lock at a time, on that
// lock's own process, whatever the shared state says meanwhile. One instance for the life of the
// program, created on first use and afterwards only hidden and shown again. Its colours are fixed: it
// looks the same in the dark and the light appearance.
class LockWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 171;

    // The lock window, created (hidden) on first use.
    static LockWindow* instance();
    // The lock window if it has been created, else null.
    static LockWindow* existingInstance();
    ~LockWindow() override;

    // Shows the window for `lock` and returns when it is hidden again, normally by the lock's outcome.
    // False, showing nothing, when the window is already up for a lock.
    bool showModalFor(const LockRecord& lock);
    // Terminates `lock`'s process in 5 s unless an outcome comes first; every key in the window restarts
    // the count. Also makes the window act for `lock` when it is not shown (the Touch ID prompt). False,
    // arming nothing, while the window is up for another lock.
    bool armAutoClose(const LockRecord& lock);
    // The lock the window acts for, if any.
    const std::optional<LockRecord>& lock() const { return m_lock; }
    // True while a window shown again after a minimise is left to settle before it is looked at once more.
    bool isSettling() const;
    // Forgets the lock without acting on it, when its outcome was decided elsewhere.
    void endLock();
    // Refuses the lock: its held process is killed (it ran none of its own code), the window hides and
    // the lock ends. Esc, the close mark, the auto-close and the window manager's close come here.
    void terminateLock();
    // Brings the unlocked application to the front: the lock's own process, else the first process whose
    // name contains the lock's name.
    static void bringToFront(const LockRecord& lock);

    void Layout();
    void CreateControls();
    void _CreateControls0();

    // Control accessors.
    TranslucentCanvas* Canvas3() const { return m_Canvas3; }
    Canvas* Canvas5() const { return m_Canvas5; }
    Canvas* Canvas1() const { return m_Canvas1; }
    QLineEdit* EnterPassword() const { return m_EnterPassword; }
    Canvas* Canvas2() const { return m_Canvas2; }
    QTimer* WiggleTimer() const { return m_WiggleTimer; }
    QTimer* TimerClose() const { return m_TimerClose; }
    Canvas* Canvas4() const { return m_Canvas4; }

    // Handlers of the controls' events.
    void Canvas5_Paint(Canvas* canvas, QPainter& g, const QList<QRect>& areas);
    void Canvas1_Paint(Canvas* canvas, QPainter& g, const QList<QRect>& areas);
    bool Canvas1_MouseDown(Canvas* canvas, qint64 x, qint64 y);
    void EnterPassword_Open(QLineEdit* field);
    // Decides the lock on Esc (chr 27), Return (chr 13) and keypad Enter (chr 3). Always false: the
    // field goes on to handle the key itself.
    bool EnterPassword_KeyDown(QLineEdit* field, const QString& key);
    void Canvas2_Paint(Canvas* canvas, QPainter& g, const QList<QRect>& areas);
    void WiggleTimer_Action(QTimer* timer);
    void TimerClose_Action(QTimer* timer);
    void Canvas4_Paint(Canvas* canvas, QPainter& g, const QList<QRect>& areas);

    // Window events.
    void Event_Open();
    void Event_MouseEnter();
    // The window really closes (the program quits).
    void Event_Close();
    // Asked on every close request; true keeps the window (it is hidden instead) unless the program quits.
    bool Event_CancelClose(bool appQuitting);
    void Event_Activate();

    qint64 OrigX = 0;    // Left of the window at rest, where every shake ends
    qint64 Wiggle = 0;   // shake steps done so far
    QPixmap displayIcon; // the icon of the lock's application, kept between paints

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LockWindow();

    // Acts for `lock` from now on.
    void takeLock(const LockRecord& lock);
    void showForLock();
    void fitToDesktop(bool compositing);
    // The title line: the application's name and "is locked".
    QString titleText() const;
    // Fills the icon cache from the lock's application when it is empty.
    void loadIcon();
    // Sends the window a close request, as the close mark and the outcomes do.
    void closeRequest();
    void unlock(QLineEdit* field);
    void refuse(QLineEdit* field);
    void announceRefusal(QLineEdit* field);
    // The lock is over: nothing of it is watched or waited for any more.
    void finishLock();
    // The lock's process ended by itself while the lock was pending: there is nothing left to decide.
    void lockProcessEnded(qint64 pid);
    // While a lock is pending the window stays up: a window manager that minimised or unmapped it gets
    // it back, still serving the same lock.
    void keepUp();
    void scheduleKeepUp();
    // The window's native window was destroyed behind Qt's back.
    bool nativeWindowLost() const;
    // While the window is up, a compositing manager that stops or starts is followed: without one the
    // window is cut to what it draws.
    void followCompositor();
    // Where the window rests: centred across the main screen, a third of the way down.
    QPoint restingPlace() const;
    // Puts the window back where it rests when it lies partly off the screens.
    void bringOnScreen();

    static QPointer<LockWindow> s_instance;

    double m_scale = 1.0; // the design's scale for the user's font (LayoutScale)
    QTimer* m_compositorCheck = nullptr;
    bool m_compositing = true;
    QTimer* m_offScreenCheck = nullptr;
    // Runs while a window shown again by keepUp() settles; it is looked at again when it runs out.
    QTimer* m_reshowCheck = nullptr;

    std::optional<LockRecord> m_lock;
    ShownApplication m_shown; // the lock's application as the user knows it
    QEventLoop* m_modalLoop = nullptr;
    std::unique_ptr<platform::ProcessExitWatcher> m_lockEnd;
    bool m_keepUpScheduled = false;
    bool m_reshowing = false;
    bool m_appQuitting = false;
    bool m_dragging = false;
    QPoint m_dragOffset;

    TranslucentCanvas* m_Canvas3 = nullptr;
    Canvas* m_Canvas5 = nullptr;
    Canvas* m_Canvas1 = nullptr;
    QLineEdit* m_EnterPassword = nullptr;
    Canvas* m_Canvas2 = nullptr;
    QTimer* m_WiggleTimer = nullptr;
    QTimer* m_TimerClose = nullptr;
    Canvas* m_Canvas4 = nullptr;
};
