#pragma once

#include <QAbstractItemView>
#include <QStringList>

// The program's list controls as a screen reader meets them: a list named by its purpose (the control's
// accessible name) whose items are its rows, each read as one line. A row is named by its first cell's
// Qt::AccessibleTextRole, or else by the texts of its cells, the hidden columns' too (a painted row shows
// them); it is "showing" only while its list is shown and the row lies in sight, and "focused" only while
// its list has the keyboard focus. A row whose first cell holds kRowCheckedRole is a switch in that state,
// and the list may offer further actions on a row (RowActionSource).
namespace RowListAccessible {

// A bool on a row's first cell: the row switches something on or off, and it is on.
inline constexpr int kRowCheckedRole = Qt::UserRole + 1;

// Serves the list controls of these classes from now on; once is enough.
void install();

// Tell screen readers of the current row and of selection changes, by row. The table view's own
// notices count cells, not rows, so the lists send these in their place.
void currentRowChanged(QAbstractItemView* view, const QModelIndex& current);
void selectionChanged(QAbstractItemView* view, const QItemSelection& selected, const QItemSelection& deselected);

} // namespace RowListAccessible

// A list whose rows offer screen readers more than being selected, or read as more than their cells (what a
// row paints besides them); an empty rowText() reads the row as above.
class RowActionSource {
public:
    virtual ~RowActionSource() = default;
    virtual QString rowText(int) const { return {}; }
    virtual QStringList rowActionNames(int row) const = 0;
    virtual void runRowAction(int row, const QString& name) = 0;
};
