#pragma once

#include <QtGlobal>

#include <memory>

namespace platform {

// What the window manager is asked for our windows and for other programs' windows. Where the display
// has no window manager protocol to speak to (offscreen, Wayland without X11), nothing is asked.
class WindowChrome {
public:
    virtual ~WindowChrome() = default;

    // Keeps the top-level window `windowId` above other windows and on every desktop. Call it before the
    // window is shown and again after each hide, since window managers forget the state of a hidden window.
    virtual void keepAboveOnAllDesktops(quintptr windowId) = 0;

    // Asks the window manager to activate the window that process `pid` owns. False when no such window
    // was found.
    virtual bool bringToFront(qint64 pid) = 0;

    // False once our top-level window `windowId` is gone from the display, e.g. destroyed by another
    // client; true where nothing can be asked.
    virtual bool windowExists(quintptr windowId) = 0;
    // Whether a compositing manager blends translucent windows with what lies behind them on the screen
    // of window `windowId` (0: the default screen). Without one, their see-through parts show black.
    // Displays this class does not speak to (offscreen, Wayland) count as compositing.
    virtual bool compositing(quintptr windowId) = 0;
};

namespace Services {

// In the registry of Services.h.
WindowChrome& windowChrome();
void setWindowChrome(std::unique_ptr<WindowChrome> chrome);

} // namespace Services
} // namespace platform
