#include "widgets/lists/ListBoxTVStaticDataSource.h"

#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/ListCellTV.h"
#include "widgets/lists/ListRowTV.h"

#include <algorithm>
#include <stdexcept>

ListBoxTVStaticDataSource::ListBoxTVStaticDataSource(QPointer<ListBoxTV> owner) : mOwner(std::move(owner)) {}

ListRowTV& ListBoxTVStaticDataSource::rowAt(int row) {
    if (row < 0 || static_cast<size_t>(row) >= mRows.size()) {
        throw std::out_of_range("ListBoxTVStaticDataSource: row out of range");
    }
    return *mRows[static_cast<size_t>(row)];
}

void ListBoxTVStaticDataSource::DataSource_DeleteAllRows() {
    mRows.clear();
}

void ListBoxTVStaticDataSource::DataSource_SetColumnCount(int count) {
    mColumnCount = std::max(0, count);
    for (auto& row : mRows) {
        row->cells.resize(static_cast<size_t>(mColumnCount));
    }
}

void ListBoxTVStaticDataSource::AddRow(const QString& text) {
    const int n = DataSource_RowCount();
    mRows.push_back(std::make_shared<ListRowTV>(mOwner, mColumnCount, n));
    // Before the list has any column the row is added without text.
    if (mColumnCount > 0) {
        if (const std::shared_ptr<ListCellTV> cell = DataSource_Cell(n, 0)) {
            cell->Text = text;
        }
    }
}

std::shared_ptr<ListCellTV> ListBoxTVStaticDataSource::DataSource_Cell(int row, int column) {
    return rowAt(row).cellAt(column);
}

int ListBoxTVStaticDataSource::DataSource_RowCount() {
    return static_cast<int>(mRows.size());
}

void ListBoxTVStaticDataSource::DataSource_MoveColumn(int from, int to) {
    for (auto& row : mRows) {
        row->MoveColumn(from, to);
    }
}

void ListBoxTVStaticDataSource::DataSource_MoveRows(std::vector<int>& rows, int destination) {
    const int count = DataSource_RowCount();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }), rows.end());
    destination = std::clamp(destination, 0, count);
    int low = destination;
    int high = destination;
    int taken = 0;
    int lifted = 0;
    for (int b : rows) {
        if (b < destination) {
            auto row = mRows[static_cast<size_t>(b - lifted)];
            mRows.erase(mRows.begin() + (b - lifted));
            mRows.insert(mRows.begin() + (destination - 1), row);
            low = std::min(low, b);
            ++lifted;
        } else {
            auto row = mRows[static_cast<size_t>(b)];
            mRows.erase(mRows.begin() + b);
            mRows.insert(mRows.begin() + (destination + taken), row);
            high = std::max(high, b);
            ++taken;
        }
    }
    high = std::min(high, count - 1);
    for (int i = low; i <= high; ++i) {
        mRows[static_cast<size_t>(i)]->row = i;
    }
    if (mOwner) {
        mOwner->_needsReload(false, false);
        mOwner->DeselectAll();
    }
}

void ListBoxTVStaticDataSource::DataSource_SortRows(const std::vector<ListSortDescriptor>& descriptors) {
    std::stable_sort(mRows.begin(), mRows.end(),
                     [&descriptors](const std::shared_ptr<ListRowTV>& a, const std::shared_ptr<ListRowTV>& b) {
                         for (const ListSortDescriptor& descriptor : descriptors) {
                             if (!descriptor.comparator) {
                                 continue;
                             }
                             const auto cellA = a->valueForKey(descriptor.key());
                             const auto cellB = b->valueForKey(descriptor.key());
                             if (!cellA || !cellB) {
                                 continue;
                             }
                             int result = descriptor.comparator->compare(*cellA, *cellB);
                             if (!descriptor.ascending) {
                                 result = -result;
                             }
                             if (result != 0) {
                                 return result < 0;
                             }
                         }
                         return false;
                     });
    for (size_t i = 0; i < mRows.size(); ++i) {
        mRows[i]->row = static_cast<int>(i);
    }
}

void ListBoxTVStaticDataSource::DataSource_CellDidUpdate(int, int, ListCellTV&, bool, bool) {}

void ListBoxTVStaticDataSource::DataSource_CellWillUpdate(int, int, ListCellTV&, bool, bool) {}

void ListBoxTVStaticDataSource::setDataSource_RowTag(int row, const QVariant& value) {
    rowAt(row).tag = value;
}

QVariant ListBoxTVStaticDataSource::DataSource_RowTag(int row) {
    return rowAt(row).tag;
}
