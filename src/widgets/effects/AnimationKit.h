#pragma once

#include <optional>

class QObject;
class QWidget;

// The animation kit: a shared coordinator drives tasks frame by frame on a timer (Coordinator, Task),
// the move task animates a window or control along an easing curve (MoveTask, Curve).
namespace AnimationKit {

class Coordinator;

// A rectangle of doubles, as the kit computes frames with them.
struct Rect {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect CloneRect(const Rect& rect) {
    return rect;
}

// The kit's time base: microseconds read from the program's injectable clock, always above 0.
double now();

// The coordinator every task runs on unless told otherwise; made on first use, lives with the
// application object.
Coordinator* SharedCoordinator();

// Where a window or control stands: a window by its position and its size (the size its content
// area is given, when the window says so through a `contentSize` property), a control by its
// geometry. None for anything else.
std::optional<Rect> itemRect(const QObject* item);
// Writes the edges whose bit is set in `keys` (1 Left, 2 Top, 4 Width, 8 Height), in that order, each
// truncated toward zero. Writes nothing to anything but a window or control.
void applyItemRect(QObject* item, const Rect& rect, unsigned keys);

} // namespace AnimationKit
