#pragma once

#include <QModelIndex>

class QAbstractItemView;
class QKeyEvent;

// Home and End in the lists go to the first and the last row, as in a list box, not along the row as in
// a table, and also before any row was chosen.
//   homeEndTarget(view, toEnd) - that row, in the column of the current cell (else column 0); invalid
//                                for an empty list
QModelIndex homeEndTarget(const QAbstractItemView& view, bool toEnd);

// A table moves only from one row to another: after a move key (arrows, paging, Home, End) on a list where
// nothing is chosen, the row it stands on is to be chosen (the first where it stands nowhere), so that an
// arrow chooses the only row too. -1 when nothing is to be chosen.
int rowToChooseAfterMove(const QAbstractItemView& view, int key, bool somethingChosen);

// The keyboard's place on a list: a frame inside the viewport's edge while the list has the focus, in a list
// without rows or choice as well. Called at the end of the list's paint.
void drawFocusFrame(QAbstractItemView& view);

// Ctrl+Tab and Ctrl+Shift+Tab leave the list for the next or previous control, as Tab and Shift+Tab do (a list
// never takes Tab for itself: arrows move in it). True when the key was one of them.
bool leaveOnControlTab(QAbstractItemView& view, QKeyEvent* event);
