#pragma once

class QWidget;

// Fades a control (or a window) fully in or out. A fade starts and the call returns at once; a faded-out
// control stays where it is, shown and enabled, at opacity 0.
namespace FadeModule {

inline constexpr int kFadeMs = 250;

void FadeIn(QWidget* control);
void FadeOut(QWidget* control);

// The opacity the control is drawn with at this moment: 1 when it was never faded.
double opacity(const QWidget* control);

} // namespace FadeModule
