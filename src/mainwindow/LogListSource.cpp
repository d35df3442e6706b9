#include "mainwindow/LogListSource.h"

#include "core/LogListing.h"
#include "core/Pictures.h"
#include "widgets/lists/ListCellTV.h"

namespace {

constexpr size_t kKeptCells = 256;

} // namespace

void LogListSource::setListing(std::shared_ptr<const LogListing> listing, quint32 dayColour) {
    m_listing = std::move(listing);
    m_dayColour = dayColour;
    m_cells.clear();
    m_cellOrder.clear();
}

int LogListSource::listed() const {
    return m_listing ? m_listing->rowCount() : 0;
}

void LogListSource::DataSource_DeleteAllRows() {
    setListing(nullptr, 0);
    ListBoxTVStaticDataSource::DataSource_DeleteAllRows();
}

std::shared_ptr<ListCellTV> LogListSource::DataSource_Cell(int row, int column) {
    if (row >= 0 && row < listed()) {
        // The list has one column; any other asks for nothing.
        return column == 0 ? listedCell(row) : std::make_shared<ListCellTV>();
    }
    return ListBoxTVStaticDataSource::DataSource_Cell(row - listed(), column);
}

std::shared_ptr<ListCellTV> LogListSource::listedCell(int row) {
    if (const auto kept = m_cells.find(row); kept != m_cells.end()) {
        return kept->second;
    }
    auto cell = std::make_shared<ListCellTV>(m_listing->text(row));
    switch (m_listing->kind(row)) {
    case LogListing::Row::Day:
        cell->BackgroundColor = m_dayColour;
        break;
    case LogListing::Row::Allowed:
        cell->setPicture(doccheckiconsmall());
        break;
    case LogListing::Row::Refused:
        cell->setPicture(dociconsmall());
        break;
    }
    if (m_cellOrder.size() >= kKeptCells) {
        m_cells.erase(m_cellOrder.front());
        m_cellOrder.pop_front();
    }
    m_cells.emplace(row, cell);
    m_cellOrder.push_back(row);
    return cell;
}

int LogListSource::DataSource_RowCount() {
    return listed() + ListBoxTVStaticDataSource::DataSource_RowCount();
}

void LogListSource::DataSource_MoveRows(std::vector<int>&, int) {}

void LogListSource::DataSource_SortRows(const std::vector<ListSortDescriptor>&) {}

void LogListSource::setDataSource_RowTag(int row, const QVariant& value) {
    if (row >= listed()) {
        ListBoxTVStaticDataSource::setDataSource_RowTag(row - listed(), value);
    }
}

QVariant LogListSource::DataSource_RowTag(int row) {
    return row >= listed() ? ListBoxTVStaticDataSource::DataSource_RowTag(row - listed()) : QVariant();
}
