#pragma once

// ListBoxTVDataSource: where the rows and cells of a ListBoxTV live. The control calls:
//   DataSource_DeleteAllRows()                      - DeleteAllRows
//   DataSource_SetColumnCount(n)                    - a source is attached, ColumnCount changes
//   DataSource_Cell(row, column)                    - the cell object itself (nullptr allowed)
//   DataSource_RowCount()
//   DataSource_MoveColumn(from, to)                 - the user moved a column
//   DataSource_MoveRows(rows, destination)          - a reorder drop the owner did not handle
//   DataSource_SortRows(descriptors)                - the list is sorted
//   DataSource_CellWillUpdate / CellDidUpdate(...)  - around an in-place edit
//   DataSource_RowTag(row) / setDataSource_RowTag(row, value)
// Rows or columns out of range throw std::out_of_range.

#include "widgets/lists/ListRowComparator.h"

#include <QVariant>

#include <memory>
#include <vector>

class ListCellTV;

class ListBoxTVDataSource {
public:
    virtual ~ListBoxTVDataSource() = default;

    virtual void DataSource_DeleteAllRows() = 0;
    virtual void DataSource_SetColumnCount(int count) = 0;
    virtual std::shared_ptr<ListCellTV> DataSource_Cell(int row, int column) = 0;
    virtual int DataSource_RowCount() = 0;
    virtual void DataSource_MoveColumn(int from, int to) = 0;
    virtual void DataSource_MoveRows(std::vector<int>& rows, int destination) = 0;
    virtual void DataSource_SortRows(const std::vector<ListSortDescriptor>& descriptors) = 0;
    virtual void DataSource_CellDidUpdate(int row, int column, ListCellTV& cell, bool textChange, bool checkChange) = 0;
    virtual void DataSource_CellWillUpdate(int row, int column, ListCellTV& cell, bool textChange,
                                           bool checkChange) = 0;
    virtual void setDataSource_RowTag(int row, const QVariant& value) = 0;
    virtual QVariant DataSource_RowTag(int row) = 0;
};
