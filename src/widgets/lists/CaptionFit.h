#pragma once

class QWidget;

// Captions in fixed places: a caption that is wider than its control (a larger font, a longer language)
// is shown elided with "…", its whole text as tool tip and accessible name, rather than cut mid-word.
// The caption follows later changes of the control's text, font and size.
//
//   fitCaption(box);         // one QLabel (single line, plain text) or QAbstractButton
//   fitCaptions(window);     // every such control under window
void fitCaption(QWidget* control);
void fitCaptions(QWidget* root);
