#pragma once

#include "widgets/lists/ListBoxTVStaticDataSource.h"

#include <QtGlobal>

#include <deque>
#include <memory>
#include <unordered_map>

class LogListing;

// The rows of the log list: those of the log as read from its file, made into cells only while they are in
// view, then the rows added one by one since (the attempts of this run), held as the list holds any row.
class LogListSource : public ListBoxTVStaticDataSource {
public:
    using ListBoxTVStaticDataSource::ListBoxTVStaticDataSource;

    // Puts `listing`'s rows ahead of the rows added one by one, its day rows in `dayColour`.
    void setListing(std::shared_ptr<const LogListing> listing, quint32 dayColour);

    void DataSource_DeleteAllRows() override;
    std::shared_ptr<ListCellTV> DataSource_Cell(int row, int column) override;
    int DataSource_RowCount() override;
    // The log keeps its order: nothing moves or sorts its rows.
    void DataSource_MoveRows(std::vector<int>& rows, int destination) override;
    void DataSource_SortRows(const std::vector<ListSortDescriptor>& descriptors) override;
    void setDataSource_RowTag(int row, const QVariant& value) override;
    QVariant DataSource_RowTag(int row) override;

private:
    int listed() const;
    std::shared_ptr<ListCellTV> listedCell(int row);

    std::shared_ptr<const LogListing> m_listing;
    quint32 m_dayColour = 0;
    // The cells of the listed rows last asked for: a screenful or two.
    std::unordered_map<int, std::shared_ptr<ListCellTV>> m_cells;
    std::deque<int> m_cellOrder;
};
