#pragma once

#include <QModelIndex>

class QAbstractItemView;

// Home and End in the lists go to the first and the last row, as in a list box, not along the row as in
// a table, and also before any row was chosen.
//   homeEndTarget(view, toEnd) - that row, in the column of the current cell (else column 0); invalid
//                                for an empty list
QModelIndex homeEndTarget(const QAbstractItemView& view, bool toEnd);
