#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace platform {

// Keeps a shown top-level window of ours on the display: when another X client destroys its native window
// (XDestroyWindow, `xdotool windowkill` on a window of a second connection), a new one is made and shown in
// its place, with the same widgets and what they hold. A modal dialog stays in its modal run meanwhile.
class WindowKeeper : public QObject {
    Q_OBJECT

public:
    // Watches `window` for as long as it lives; the keeper is its child. `destroyNative` lets the window's
    // lost native window go (QWidget::destroy(), which only the window itself may call).
    static WindowKeeper* keep(QWidget* window, std::function<void()> destroyNative);

signals:
    // The window was lost and is shown again.
    void restored();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowKeeper(QWidget* window, std::function<void()> destroyNative);
    void check();

    QPointer<QWidget> m_window;
    std::function<void()> m_destroyNative;
    bool m_checkScheduled = false;
};

} // namespace platform
