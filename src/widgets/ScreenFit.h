#pragma once

#include <QRect>

class QMainWindow;
class QWidget;

// Keeps a top-level window within the available area of its screen (a large scale factor on a small
// screen): a window whose designed size does not fit takes the size the screen has room for, and its
// content keeps the designed size inside a scroll area. On a screen big enough nothing changes, so the
// designed sizes stay the minimums there. Call once the window's content is built, before it is shown.
namespace ScreenFit {

// The room a window's own area has on `available`, less a window manager's frame around it.
QSize room(const QRect& available, const QWidget* window);

// A window whose children lie at fixed places (a dialog of fixed size). Returns whether it was clamped.
bool fitFixed(QWidget* window, const QRect& available);
bool fitFixed(QWidget* window);

// A main window: its central widget keeps its minimum size; the window's size is capped by the room.
bool fitMain(QMainWindow* window, const QRect& available);
bool fitMain(QMainWindow* window);

} // namespace ScreenFit
