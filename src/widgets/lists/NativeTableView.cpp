#include "widgets/lists/NativeTableView.h"

#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/ListBoxTVModel.h"
#include "widgets/lists/ListColumnTV.h"

#include <QHeaderView>

#include <algorithm>
#include <cmath>

void NativeTableView::setAllowsEmptySelection(bool value) {
    m_allowsEmptySelection = value;
}

void NativeTableView::setAllowsMultipleSelection(bool value) {
    m_allowsMultipleSelection = value;
    m_owner.applySelectionMode();
}

void NativeTableView::setAllowsColumnReordering(bool value) {
    m_allowsColumnReordering = value;
    m_owner.horizontalHeader()->setSectionsMovable(value);
}

void NativeTableView::setAllowsColumnResizing(bool value) {
    m_allowsColumnResizing = value;
    for (int i = 0; i < static_cast<int>(m_owner.mCols.size()); ++i) {
        m_owner.applyColumnToHeader(i);
    }
}

double NativeTableView::rowHeight() const {
    return m_rowHeight > 0 ? m_rowHeight : m_owner.verticalHeader()->defaultSectionSize();
}

void NativeTableView::setRowHeight(double height) {
    m_rowHeight = height;
    QHeaderView* rows = m_owner.verticalHeader();
    const int whole = std::max(1, static_cast<int>(std::lround(height)));
    rows->setMinimumSectionSize(std::min(whole, rows->minimumSectionSize()));
    rows->setDefaultSectionSize(whole);
    rows->setSectionResizeMode(QHeaderView::Fixed);
}

void NativeTableView::setGridStyleMask(unsigned mask) {
    m_gridStyleMask = mask;
    m_owner.viewport()->update();
}

void NativeTableView::setSortDescriptors(std::vector<ListSortDescriptor> descriptors) {
    m_sortDescriptors = std::move(descriptors);
    QHeaderView* header = m_owner.horizontalHeader();
    const int column = m_sortDescriptors.empty() ? -1 : columnWithIdentifier(m_sortDescriptors.front().key());
    header->setSortIndicatorShown(column >= 0);
    if (column >= 0) {
        header->setSortIndicator(column,
                                 m_sortDescriptors.front().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

int NativeTableView::columnWithIdentifier(const QString& identifier) const {
    const auto& columns = m_owner.mCols;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i]->identifier() == identifier) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void NativeTableView::reloadData() {
    m_owner.mModel->reloadData();
}
