#pragma once

// ListBoxTVStaticDataSource: the default data source of a ListBoxTV, every row in memory.
// Besides the interface: AddRow(text) appends a row whose first cell holds the text.

#include "widgets/lists/ListBoxTVDataSource.h"

#include <QPointer>

class ListBoxTV;
class ListRowTV;

class ListBoxTVStaticDataSource : public ListBoxTVDataSource {
public:
    explicit ListBoxTVStaticDataSource(QPointer<ListBoxTV> owner);

    void DataSource_DeleteAllRows() override;
    void DataSource_SetColumnCount(int count) override;
    virtual void AddRow(const QString& text);
    std::shared_ptr<ListCellTV> DataSource_Cell(int row, int column) override;
    int DataSource_RowCount() override;
    void DataSource_MoveColumn(int from, int to) override;
    void DataSource_MoveRows(std::vector<int>& rows, int destination) override;
    void DataSource_SortRows(const std::vector<ListSortDescriptor>& descriptors) override;
    void DataSource_CellDidUpdate(int row, int column, ListCellTV& cell, bool textChange, bool checkChange) override;
    void DataSource_CellWillUpdate(int row, int column, ListCellTV& cell, bool textChange, bool checkChange) override;
    void setDataSource_RowTag(int row, const QVariant& value) override;
    QVariant DataSource_RowTag(int row) override;

    const std::vector<std::shared_ptr<ListRowTV>>& rows() const { return mRows; }

private:
    ListRowTV& rowAt(int row);

    QPointer<ListBoxTV> mOwner;
    std::vector<std::shared_ptr<ListRowTV>> mRows;
    int mColumnCount = 0;
};
