#pragma once

class QWidget;

// A ring in the palette's highlight colour drawn over a control while it has the keyboard focus, for a
// control whose style shows its focus too faintly to be seen (a default push button, which the style
// already draws outlined). Lives as long as the control.
namespace FocusRing {

void attach(QWidget* control);

} // namespace FocusRing
