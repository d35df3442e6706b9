#include "protection/LockWindow.h"

#include "core/GlobalProperties.h"
#include "core/LogStore.h"
#include "core/MasterPassword.h"
#include "core/Pictures.h"
#include "core/AppServices.h"
#include "core/Intervals.h"
#include "core/Translations.h"
#include "widgets/PasswordFieldAccessibility.h"
#include "widgets/Canvas.h"
#include "platform/ProcessExitWatcher.h"
#include "platform/ProcessTable.h"
#include "platform/Services.h"
#include "platform/WindowChrome.h"
#include "protection/IntruderPhoto.h"
#include "protection/LockFingerprintRequest.h"
#include "protection/HeldLaunches.h"
#include "widgets/LayoutScale.h"
#include "widgets/effects/TranslucentCanvas.h"
#include "protection/ProtectionProperties.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>

QPointer<LockWindow> LockWindow::s_instance;

namespace {

const QString kKeyEsc = QString(QChar(27));
const QString kKeyReturn = QString(QChar(13));
const QString kKeyEnter = QString(QChar(3));

constexpr QPoint kBackdropOrigin(49, 49);
constexpr int kShakeSteps = 6;
constexpr int kShakeDistance = 8;
constexpr int kShakePeriodMs = 30;
constexpr int kIconSourceSize = 256;

// How often the compositing manager is looked for while the window is up: one may stop or start meanwhile.
constexpr int kCompositorCheckMs = 250;
// A move that leaves the window partly off the screens is undone once the moves have come to rest.
constexpr int kOffScreenSettleMs = 300;
// How long a window shown again is given to be mapped and framed before it is looked at once more.
constexpr int kReshowSettleMs = 1000;

// Places a control given in the design's window coordinates inside `parent`, which lies at `parentOrigin`,
// both at `scale`.
template <typename Control>
Control* placed(Control* control, double scale, const QRect& windowRect, QPoint parentOrigin = {}) {
    const QRect parent = LayoutScale::scaled(QRect(parentOrigin, QSize(1, 1)), scale);
    control->setGeometry(LayoutScale::scaled(windowRect, scale).translated(-parent.topLeft()));
    return control;
}

// Whether `area` lies whole on one of the screens.
bool onScreen(const QRect& area) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(area)) {
            return true;
        }
    }
    return false;
}

template <typename Control> Control* named(Control* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

// The key as text, with the control characters of Esc, Return and the keypad's Enter.
QString keyText(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Escape:
        return kKeyEsc;
    case Qt::Key_Return:
        return kKeyReturn;
    case Qt::Key_Enter:
        return kKeyEnter;
    default:
        return key.text();
    }
}

// The window and its close mark are drawn, not standard widgets: screen readers get the window as a
// dialog named by its title, and the close mark as a button that refuses the lock as a click does.
class CloseMarkAccessible : public QAccessibleWidget {
public:
    explicit CloseMarkAccessible(QWidget* mark) : QAccessibleWidget(mark, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            if (auto* window = qobject_cast<LockWindow*>(widget()->window())) {
                window->terminateLock();
            }
        }
    }
};

QAccessibleInterface* lockWindowAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    auto* window = widget != nullptr ? qobject_cast<LockWindow*>(widget->window()) : nullptr;
    if (window == nullptr) {
        return nullptr;
    }
    if (widget == window) {
        return new QAccessibleWidget(window, QAccessible::Dialog);
    }
    if (widget->objectName() == QLatin1String("Canvas1")) {
        return new CloseMarkAccessible(widget);
    }
    return nullptr;
}

void drawCentred(QPainter& g, const QString& text, int canvasWidth, int baseline) {
    const qreal x = canvasWidth * 0.5 - g.fontMetrics().horizontalAdvance(text) * 0.5;
    g.drawText(QPointF(x, baseline), text);
}

} // namespace

LockWindow* LockWindow::instance() {
    if (!s_instance) {
        auto* window = new LockWindow();
        s_instance = window;
        window->Event_Open();
    }
    return s_instance;
}

LockWindow* LockWindow::existingInstance() {
    return s_instance;
}

LockWindow::LockWindow() : m_scale(LayoutScale::current()) {
    setObjectName(QStringLiteral("LockWindow"));
    static const bool accessibleInstalled = (QAccessible::installFactory(lockWindowAccessible), true);
    Q_UNUSED(accessibleInstalled);
    Layout();
    CreateControls();
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_appQuitting = true; });
    m_lockEnd = platform::ProcessExitWatcher::create(this);
    connect(m_lockEnd.get(), &platform::ProcessExitWatcher::exited, this, &LockWindow::lockProcessEnded);

    m_compositorCheck = new QTimer(this);
    m_compositorCheck->setInterval(kCompositorCheckMs);
    connect(m_compositorCheck, &QTimer::timeout, this, &LockWindow::followCompositor);
    m_offScreenCheck = new QTimer(this);
    m_offScreenCheck->setSingleShot(true);
    m_offScreenCheck->setInterval(kOffScreenSettleMs);
    connect(m_offScreenCheck, &QTimer::timeout, this, &LockWindow::bringOnScreen);
    m_reshowCheck = new QTimer(this);
    m_reshowCheck->setSingleShot(true);
    m_reshowCheck->setInterval(kReshowSettleMs);
    connect(m_reshowCheck, &QTimer::timeout, this, &LockWindow::scheduleKeepUp);
}

LockWindow::~LockWindow() = default;

void LockWindow::Layout() {
    // A panel above the windows of every program, without title bar or shadow; only what the controls
    // draw is visible.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QString());
    setFixedSize(LayoutScale::scaled(QSize(kWidth, kHeight), m_scale));
    setVisible(false);
}

void LockWindow::CreateControls() {
    _CreateControls0();
    // The controls open once all of them exist.
    m_Canvas3->Event_Open();
    EnterPassword_Open(m_EnterPassword);
}

void LockWindow::_CreateControls0() {
    m_Canvas3 = named(placed(new TranslucentCanvas(this), m_scale, QRect(49, 49, 544, 102)), "Canvas3");
    m_Canvas3->setMaterial(2); // dark
    m_Canvas3->setState(1);    // always active
    m_Canvas3->setBlending(1); // within the window

    m_Canvas5 = named(placed(new Canvas(m_Canvas3), m_scale, QRect(130, 65, 412, 26), kBackdropOrigin), "Canvas5");
    connect(m_Canvas5, &Canvas::Paint, this, &LockWindow::Canvas5_Paint);

    m_Canvas1 = named(placed(new Canvas(m_Canvas3), m_scale, QRect(566, 56, 15, 15), kBackdropOrigin), "Canvas1");
    connect(m_Canvas1, &Canvas::Paint, this, &LockWindow::Canvas1_Paint);
    m_Canvas1->installEventFilter(this);
    m_Canvas1->setAccessibleName(QStringLiteral("Close"));

    m_EnterPassword =
        named(placed(new QLineEdit(m_Canvas3), m_scale, QRect(174, 108, 330, 22), kBackdropOrigin), "EnterPassword");
    m_EnterPassword->setEchoMode(QLineEdit::Password);
    m_EnterPassword->setFrame(false);
    m_EnterPassword->setAlignment(Qt::AlignCenter);
    m_EnterPassword->setFocusPolicy(Qt::StrongFocus);
    m_EnterPassword->installEventFilter(this);
    m_EnterPassword->setAccessibleName(Translations::t_EnterPassword());
    PasswordFieldAccessibility::guard(m_EnterPassword);

    // The placeholder pill lies over the field; clicks go through to the field.
    m_Canvas2 = named(placed(new Canvas(m_Canvas3), m_scale, QRect(163, 104, 352, 26), kBackdropOrigin), "Canvas2");
    m_Canvas2->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_Canvas2, &Canvas::Paint, this, &LockWindow::Canvas2_Paint);

    m_WiggleTimer = named(new QTimer(this), "WiggleTimer");
    m_WiggleTimer->setInterval(1000);
    m_WiggleTimer->setSingleShot(false);
    connect(m_WiggleTimer, &QTimer::timeout, this, [this] { WiggleTimer_Action(m_WiggleTimer); });

    m_TimerClose = named(new QTimer(this), "TimerClose");
    m_TimerClose->setInterval(Intervals::current().lockAutoCloseMs);
    m_TimerClose->setSingleShot(true);
    connect(m_TimerClose, &QTimer::timeout, this, [this] { TimerClose_Action(m_TimerClose); });

    m_Canvas4 = named(placed(new Canvas(this), m_scale, QRect(0, 1, 128, 128)), "Canvas4");
    connect(m_Canvas4, &Canvas::Paint, this, &LockWindow::Canvas4_Paint);
}

bool LockWindow::showModalFor(const LockRecord& lock) {
    if (m_modalLoop != nullptr) {
        return false;
    }
    takeLock(lock);
    update();
    QEventLoop loop;
    m_modalLoop = &loop;
    showForLock();
    if (isVisible() && m_lock) {
        loop.exec(QEventLoop::DialogExec);
    }
    m_modalLoop = nullptr;
    m_Canvas5->repaint();
    return true;
}

bool LockWindow::armAutoClose(const LockRecord& lock) {
    if (m_modalLoop != nullptr && m_lock && m_lock->pid != lock.pid) {
        return false;
    }
    takeLock(lock);
    m_TimerClose->start(Intervals::current().lockAutoCloseMs);
    return true;
}

void LockWindow::takeLock(const LockRecord& lock) {
    // An auto-close armed for another lock must not end this one.
    if (m_lock && m_lock->pid != lock.pid) {
        m_TimerClose->stop();
    }
    const bool sameLock = m_lock && m_lock->pid == lock.pid;
    m_lock = lock;
    m_shown = ShownApplication::ofLaunch(lock.name, lock.path);
    m_lock->process = HeldLaunches::processOf(lock);
    if (!sameLock && m_lock->process) {
        if (!m_lockEnd->watch(m_lock->process)) {
            // Ended before its lock began: handled once the caller has finished taking the lock.
            const qint64 pid = lock.pid;
            QTimer::singleShot(0, this, [this, pid] { lockProcessEnded(pid); });
        }
    }
}

void LockWindow::endLock() {
    m_TimerClose->stop();
    finishLock();
}

void LockWindow::finishLock() {
    m_lockEnd->stop();
    m_lock.reset();
    if (m_modalLoop != nullptr) {
        m_modalLoop->quit();
    }
}

void LockWindow::terminateLock() {
    if (m_lock) {
        HeldLaunches().refuseHeld(*m_lock);
        // The lock is over: nothing may later terminate by this name.
        if (GlobalProperties::currentblockedApp == m_lock->name) {
            GlobalProperties::currentblockedApp.clear();
        }
    }
    closeRequest();
    displayIcon = QPixmap();
    finishLock();
}

void LockWindow::lockProcessEnded(qint64 pid) {
    if (!m_lock || m_lock->pid != pid) {
        return;
    }
    HeldLaunches::forget(*m_lock);
    if (GlobalProperties::currentblockedApp == m_lock->name) {
        GlobalProperties::currentblockedApp.clear();
    }
    m_TimerClose->stop();
    if (isVisible()) {
        closeRequest();
    }
    displayIcon = QPixmap();
    finishLock();
}

void LockWindow::scheduleKeepUp() {
    // A window shown again is unmapped by its own hide first, and the window manager unmaps, reparents and
    // maps it in its own time: what arrives meanwhile is the re-showing itself, and showing again on it never
    // ended (fluxbox, hundreds of times a second, and the keys typed meanwhile were lost). The window is
    // looked at again once that has settled.
    if (m_reshowCheck->isActive()) {
        return;
    }
    if (m_keepUpScheduled || !m_lock || m_appQuitting) {
        return;
    }
    m_keepUpScheduled = true;
    QTimer::singleShot(0, this, &LockWindow::keepUp);
}

void LockWindow::keepUp() {
    m_keepUpScheduled = false;
    if (!m_lock || m_appQuitting || !GlobalProperties::PasswordWindowIsShown) {
        return;
    }
    const bool minimised = windowState().testFlag(Qt::WindowMinimized);
    const bool unmapped = windowHandle() != nullptr && !windowHandle()->isExposed();
    if (!minimised && !unmapped && isVisible()) {
        return;
    }
    if (nativeWindowLost()) {
        // Another client destroyed the window: nothing can be typed for this lock any more. It is
        // refused, and the next lock gets a new window.
        terminateLock();
        return;
    }
    m_reshowing = true;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (isVisible()) {
        hide();
    }
    showForLock();
    m_reshowing = false;
    m_reshowCheck->start();
}

bool LockWindow::isSettling() const {
    return m_reshowCheck->isActive();
}

bool LockWindow::nativeWindowLost() const {
    return testAttribute(Qt::WA_WState_Created) &&
           !platform::Services::windowChrome().windowExists(quintptr(internalWinId()));
}

void LockWindow::showForLock() {
    if (nativeWindowLost()) {
        destroy(); // showing makes a new one
    }
    GlobalProperties::PasswordWindowIsShown = true;
    // Window managers forget the state of a hidden window, so it is asked for at every showing, on the
    // native window before it is mapped.
    platform::WindowChrome& chrome = platform::Services::windowChrome();
    chrome.keepAboveOnAllDesktops(quintptr(winId()));
    m_compositing = chrome.compositing(quintptr(winId()));
    fitToDesktop(m_compositing);
    m_compositorCheck->start();
    setAccessibleName(titleText()); // the title is only painted
    m_EnterPassword->setAccessibleDescription(QString());
    if (QWindow* handle = windowHandle()) {
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
    }
    m_EnterPassword->setFocus(Qt::OtherFocusReason);
    show();
    raise();
    activateWindow();
}

// Without a compositing manager the see-through parts of the window show black: the window is then cut
// to the band and the icon's drawn pixels, and the band is painted opaque. Asked at every showing, since
// a compositor may have started or stopped since the last lock.
void LockWindow::fitToDesktop(bool compositing) {
    m_Canvas3->setBlending(compositing ? 1 : 0);
    if (compositing) {
        clearMask();
        return;
    }
    QRegion shape(m_Canvas3->geometry());
    loadIcon();
    if (!displayIcon.isNull()) {
        const QImage icon =
            displayIcon.toImage().scaled(m_Canvas4->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shape += QRegion(QBitmap::fromImage(icon.createAlphaMask())).translated(m_Canvas4->pos());
    }
    setMask(shape);
}

void LockWindow::followCompositor() {
    if (!isVisible() || !testAttribute(Qt::WA_WState_Created)) {
        m_compositorCheck->stop();
        return;
    }
    const bool compositing = platform::Services::windowChrome().compositing(quintptr(internalWinId()));
    if (compositing != m_compositing) {
        m_compositing = compositing;
        fitToDesktop(compositing);
        update();
    }
}

QPoint LockWindow::restingPlace() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return pos();
    }
    const QRect area = screen->geometry();
    return QPoint(area.left() + (area.width() - width()) / 2, area.top() + area.height() / 3);
}

void LockWindow::bringOnScreen() {
    if (!isVisible() || !m_lock || m_WiggleTimer->isActive() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        return;
    }
    if (!onScreen(frameGeometry())) {
        move(restingPlace());
    }
}

void LockWindow::loadIcon() {
    const QString path = m_lock ? m_shown.iconSource() : GlobalProperties::CurrentappPath;
    if (displayIcon.isNull() && !path.isEmpty()) {
        displayIcon = core::getThumbnail(QFileInfo(path), kIconSourceSize);
    }
}

void LockWindow::closeRequest() {
    if (!Event_CancelClose(m_appQuitting)) {
        close();
    }
}

void LockWindow::Canvas5_Paint(Canvas* canvas, QPainter& g, const QList<QRect>&) {
    g.setFont(LayoutScale::sized(g.font(), 17, false, m_scale));
    g.setPen(QColor(0xFF, 0xFF, 0xFF));
    if (GlobalProperties::AppLabel.isEmpty()) {
        GlobalProperties::AppLabel = QStringLiteral("Application");
    }
    drawCentred(g, titleText(), canvas->width(), LayoutScale::scaled(14, m_scale));
}

QString LockWindow::titleText() const {
    // The lock's own name: other launches may rewrite the shared label while the window is up.
    QString label = m_lock && !m_shown.name.isEmpty() ? m_shown.name : GlobalProperties::AppLabel;
    if (label.isEmpty()) {
        label = QStringLiteral("Application");
    }
    return label + QLatin1Char(' ') + Translations::t_islocked();
}

void LockWindow::Canvas1_Paint(Canvas* canvas, QPainter& g, const QList<QRect>&) {
    g.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 1));
    g.drawLine(0, 0, canvas->width(), canvas->height());
    g.drawLine(canvas->width(), 0, 0, canvas->height());
}

bool LockWindow::Canvas1_MouseDown(Canvas*, qint64, qint64) {
    terminateLock();
    return false;
}

void LockWindow::EnterPassword_Open(QLineEdit* field) {
    QPalette palette = field->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, QColor::fromHsvF(0.2, 0.2, 0.22, 0.0));
        palette.setColor(group, QPalette::Text, QColor(0xFF, 0xFF, 0xFF));
    }
    field->setPalette(palette);
    field->setAutoFillBackground(false);
}

bool LockWindow::EnterPassword_KeyDown(QLineEdit* field, const QString& key) {
    m_Canvas2->update();
    if (m_TimerClose->isActive()) {
        m_TimerClose->stop();
        m_TimerClose->start();
        displayIcon = QPixmap();
    }
    if (key == kKeyEsc) {
        terminateLock();
    } else if (key == kKeyReturn || key == kKeyEnter) {
        if (core::verifyMasterPassword(field->text())) {
            unlock(field);
        } else {
            refuse(field);
        }
    }
    return false;
}

void LockWindow::unlock(QLineEdit*) {
    if (!m_lock) {
        closeRequest(); // a window shown without a lock has nothing to unlock
        return;
    }
    const LockRecord lock = *m_lock;
    m_lockEnd->stop();
    HeldLaunches().resumeHeld(lock);
    closeRequest();
    GlobalProperties::unlockedApplications += lock.name;
    bringToFront(lock);
    core::append_Log(m_shown.name, Translations::t_launchedvalidpassword(), true, false);
    GlobalProperties::currentblockedApp.clear();
    displayIcon = QPixmap();
    finishLock();
}

void LockWindow::refuse(QLineEdit* field) {
    Wiggle = 0;
    if (!m_WiggleTimer->isActive()) {
        OrigX = x();
    }
    m_WiggleTimer->setInterval(kShakePeriodMs);
    m_WiggleTimer->setSingleShot(false);
    m_WiggleTimer->start();
    field->clear();
    announceRefusal(field);

    const QString name = m_lock ? m_lock->name : GlobalProperties::currentblockedApp;
    const QString shownName = m_lock ? m_shown.name : ShownApplication::ofLaunch(name, {}).name;
    // Nothing runs between the two calls, so the event notes a photo exactly when one is started.
    const bool photo = protection::intruderPhotoCanStart();
    const QDateTime stamp = core::append_Log(shownName, Translations::t_passwordentryfailed(), false, photo);
    protection::takePhoto(name, stamp);
    displayIcon = QPixmap();
}

// The shake is seen only: screen readers are told by an alert on the field, which now describes the refusal.
void LockWindow::announceRefusal(QLineEdit* field) {
    QString text = Translations::t_passwordentryfailed();
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    field->setAccessibleDescription(text);
    if (QAccessible::isActive()) {
        QAccessibleEvent alert(field, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

// The resumed program may still be starting; the first process of that name that has a window comes
// to the front, the lock's own process first.
void LockWindow::bringToFront(const LockRecord& lock) {
    platform::WindowChrome& chrome = platform::Services::windowChrome();
    if (lock.name.isEmpty() || chrome.bringToFront(lock.pid)) {
        return;
    }
    for (const platform::ProcessInfo& process : platform::Services::processTable().processes()) {
        if (process.pid != lock.pid && process.name.contains(lock.name, Qt::CaseInsensitive) &&
            chrome.bringToFront(process.pid)) {
            return;
        }
    }
}

void LockWindow::Canvas2_Paint(Canvas* canvas, QPainter& g, const QList<QRect>&) {
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0xFF, 0xFF, 0xFF, 13)); // 5 % opaque
    g.drawRoundedRect(QRectF(0, 0, canvas->width(), canvas->height()), 4, 4);
    if (m_EnterPassword->text().isEmpty()) {
        g.setPen(QColor(0xCC, 0xCC, 0xCC));
        drawCentred(g, Translations::t_EnterPassword(), canvas->width(), LayoutScale::scaled(16, m_scale));
    }
}

void LockWindow::WiggleTimer_Action(QTimer* timer) {
    if (Wiggle >= kShakeSteps) {
        timer->stop();
        move(int(OrigX), y());
        return;
    }
    move(int(OrigX + (Wiggle % 2 == 0 ? -kShakeDistance : kShakeDistance)), y());
    ++Wiggle;
}

void LockWindow::TimerClose_Action(QTimer* timer) {
    timer->stop();
    // On the fingerprint path the prompt stands in for the window; its time is up as well.
    const std::shared_ptr<LockFingerprintRequest> request = ProtectionProperties::lc;
    const bool prompting = request && m_lock && !isVisible() && request->lock.pid == m_lock->pid;
    terminateLock();
    if (prompting) {
        request->timedOut();
    }
}

void LockWindow::Canvas4_Paint(Canvas*, QPainter& g, const QList<QRect>&) {
    loadIcon();
    if (!displayIcon.isNull()) {
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawPixmap(m_Canvas4->rect(), displayIcon);
    }
}

void LockWindow::Event_Open() {
    move(restingPlace());
    if (AppServices* app = App()) {
        app->setFrontmost(true);
    }
    update();
}

void LockWindow::Event_MouseEnter() {
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void LockWindow::Event_Close() {
    displayIcon = QPixmap();
    GlobalProperties::PasswordWindowIsShown = false;
}

bool LockWindow::Event_CancelClose(bool appQuitting) {
    if (appQuitting) {
        return false;
    }
    m_TimerClose->stop();
    displayIcon = QPixmap();
    GlobalProperties::PasswordWindowIsShown = false;
    hide();
    // The fingerprint request of this lock ends with it; one started for another lock keeps waiting for
    // its answer.
    if (ProtectionProperties::lc && (!m_lock || ProtectionProperties::lc->lock.pid == m_lock->pid)) {
        ProtectionProperties::lc->invalidate();
        ProtectionProperties::lc.reset();
    }
    {
        // The window is gone, and with it the field's focus: what it held is still not told.
        const PasswordFieldAccessibility::Masking masking;
        m_EnterPassword->clear();
    }
    return true;
}

void LockWindow::Event_Activate() {
    m_Canvas4->update();
    m_Canvas2->update();
}

bool LockWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        Event_Activate();
    }
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && m_lock && !m_EnterPassword->hasFocus()) {
        // Shown again while Qt still held it active (openbox, IceWM), the window gets no focus widget back:
        // what the user types for the lock must reach the field.
        m_EnterPassword->setFocus(Qt::ActiveWindowFocusReason);
    }
    return handled;
}

void LockWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && windowState().testFlag(Qt::WindowMinimized)) {
        scheduleKeepUp();
    }
    QWidget::changeEvent(event);
}

bool LockWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && !windowHandle()->isExposed() && isVisible()) {
        scheduleKeepUp(); // unmapped by the window manager
    } else if (watched == windowHandle() && event->type() == QEvent::Expose && m_lock &&
               QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this) {
        // Shown again while the window system kept the focus on it (openbox, IceWM): no focus change comes to
        // make it the active window again, and what the user types would reach no field.
        QApplication::setActiveWindow(this);
    } else if (watched == m_EnterPassword && event->type() == QEvent::KeyPress) {
        EnterPassword_KeyDown(m_EnterPassword, keyText(*static_cast<QKeyEvent*>(event)));
    } else if (watched == m_Canvas1 && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Canvas1_MouseDown(m_Canvas1, qint64(mouse->position().x()), qint64(mouse->position().y()));
        return true; // the click is not tracked further
    }
    return QWidget::eventFilter(watched, event);
}

void LockWindow::closeEvent(QCloseEvent* event) {
    const bool quitting = m_appQuitting || QCoreApplication::closingDown();
    if (event->spontaneous() && !quitting && m_lock) {
        // The window manager closed it (Alt+F4, a close button): no password was given, so the lock is
        // refused as with Esc.
        event->ignore();
        terminateLock();
        return;
    }
    if (Event_CancelClose(quitting)) {
        event->ignore();
        return;
    }
    event->accept();
    Event_Close();
}

void LockWindow::moveEvent(QMoveEvent* event) {
    if (isVisible() && m_lock && !onScreen(frameGeometry())) {
        // Something moved it off the screens (a drag too far, another program): the lock must stay in
        // reach, so it goes back where it rests once the moves have come to an end.
        m_offScreenCheck->start();
    }
    QWidget::moveEvent(event);
}

void LockWindow::hideEvent(QHideEvent* event) {
    if (event->spontaneous()) {
        // Minimised or hidden by the window manager while still up: the lock is not over.
        scheduleKeepUp();
    } else if (m_modalLoop != nullptr && !m_reshowing) {
        m_modalLoop->quit();
    }
    QWidget::hideEvent(event);
}

void LockWindow::enterEvent(QEnterEvent* event) {
    Event_MouseEnter();
    QWidget::enterEvent(event);
}

// The window can be dragged by any part that is not the field or the close mark; where it is dropped
// it stays for later locks.
void LockWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return;
    }
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void LockWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
    }
    QWidget::mouseMoveEvent(event);
}

void LockWindow::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
