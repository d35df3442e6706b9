#pragma once

// ListRowTV: one row of the in-memory data source: its cells (created on first need), its tag and
// its current index.
//   valueForKey(columnIdentifier) - the row's cell in that column, stamped with (row, column)
//   Description()                  - the cells' texts, each cut to 20 characters, tab separated
//   MoveColumn(from, to)

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class ListBoxTV;
class ListCellTV;

class ListRowTV {
public:
    ListRowTV(QPointer<ListBoxTV> owner, int columnCount, int rowIndex);

    QVariant tag;
    std::vector<std::shared_ptr<ListCellTV>> cells;
    int row = 0;

    std::shared_ptr<ListCellTV> valueForKey(const QString& key);
    QString Description() const;
    void MoveColumn(int from, int to);
    std::shared_ptr<ListCellTV> cellAt(int column);

private:
    QPointer<ListBoxTV> mOwner;
};
