#pragma once

// NativeTableView: the settings of the table inside a ListBoxTV that the control does not wrap
// itself, as ListBoxTV::TableView() hands them out (the log page sets allowsEmptySelection,
// allowsTypeSelect and rowHeight). Setters act on the control at once.
//   allowsEmptySelection, allowsMultipleSelection, allowsTypeSelect, allowsColumnReordering,
//   allowsColumnResizing, allowsColumnSelection, rowHeight, gridStyleMask, intercellSpacing,
//   columnAutoresizingStyle, sortDescriptors, columnWithIdentifier(id), reloadData()

#include "widgets/lists/ListRowComparator.h"

#include <QSizeF>
#include <QString>

#include <vector>

class ListBoxTV;

class NativeTableView {
public:
    // Grid style bits and column autoresizing styles of the table.
    static constexpr unsigned GridSolidVertical = 1;
    static constexpr unsigned GridSolidHorizontal = 2;
    static constexpr unsigned GridDashedHorizontal = 8;
    static constexpr int NoColumnAutoresizing = 0;
    static constexpr int UniformColumnAutoresizing = 1;
    static constexpr int LastColumnOnlyAutoresizing = 4;

    explicit NativeTableView(ListBoxTV& owner) : m_owner(owner) {}

    bool allowsEmptySelection() const { return m_allowsEmptySelection; }
    void setAllowsEmptySelection(bool value);
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool value);
    bool allowsTypeSelect() const { return m_allowsTypeSelect; }
    void setAllowsTypeSelect(bool value) { m_allowsTypeSelect = value; }
    bool allowsColumnReordering() const { return m_allowsColumnReordering; }
    void setAllowsColumnReordering(bool value);
    bool allowsColumnResizing() const { return m_allowsColumnResizing; }
    void setAllowsColumnResizing(bool value);
    bool allowsColumnSelection() const { return m_allowsColumnSelection; }
    void setAllowsColumnSelection(bool value) { m_allowsColumnSelection = value; }

    double rowHeight() const;
    void setRowHeight(double height);

    unsigned gridStyleMask() const { return m_gridStyleMask; }
    void setGridStyleMask(unsigned mask);
    QSizeF intercellSpacing() const { return m_intercellSpacing; }
    void setIntercellSpacing(const QSizeF& spacing) { m_intercellSpacing = spacing; }
    int columnAutoresizingStyle() const { return m_columnAutoresizingStyle; }
    void setColumnAutoresizingStyle(int style) { m_columnAutoresizingStyle = style; }

    const std::vector<ListSortDescriptor>& sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(std::vector<ListSortDescriptor> descriptors);
    int columnWithIdentifier(const QString& identifier) const;

    void reloadData();

private:
    ListBoxTV& m_owner;
    bool m_allowsEmptySelection = true;
    bool m_allowsMultipleSelection = false;
    bool m_allowsTypeSelect = true;
    bool m_allowsColumnReordering = true;
    bool m_allowsColumnResizing = true;
    bool m_allowsColumnSelection = false;
    unsigned m_gridStyleMask = 0;
    QSizeF m_intercellSpacing{3, 2};
    int m_columnAutoresizingStyle = UniformColumnAutoresizing;
    std::vector<ListSortDescriptor> m_sortDescriptors;
    double m_rowHeight = 0;
};
