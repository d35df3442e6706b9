#pragma once

class QFontMetrics;
class QString;
class QWidget;

// Captions in fixed places: a caption that is wider than its control (a larger font, a longer language)
// is shown elided with "…", its whole text as tool tip and accessible name, rather than cut mid-word.
// The caption follows later changes of the control's text, font and size.
//
//   fitCaption(box);         // one QLabel (single line, plain text) or QAbstractButton
//   fitCaptions(window);     // every such control under window
void fitCaption(QWidget* control);
void fitCaptions(QWidget* root);

// `text` as it fits in `width`: whole, or cut after the last whole word that fits with "…" after it. A
// first word that does not fit alone is cut where it must (Qt's elision) rather than shown as "…" only.
QString elidedAtWord(const QString& text, const QFontMetrics& metrics, int width);
