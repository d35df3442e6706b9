#pragma once

#include <QtGlobal>

class QWidget;

namespace effects {

inline constexpr double kResizeSeconds = 0.25;
// How long a resize may take before the window is put on its new size at once: far beyond the
// animation, so only a clock that stands still or a stalled event loop ever meets it.
inline constexpr int kResizeWaitLimitMs = 3000;

// Animates the window to the new size in a quarter of a second around its centre, and returns when that
// animation has ended: true when it ran to its end, false when it was dropped (the window went away) or
// outlived the wait limit (the window is then put on its size). The centre is kept exactly from resize to
// resize, however the halves of odd sizes round, for as long as nothing else moves or sizes the window.
bool ResizeWindow(QWidget* window, qint64 width, qint64 height);

} // namespace effects
