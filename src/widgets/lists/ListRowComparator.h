#pragma once

// ListRowComparator: a column's sort comparator. Compares two cells for ascending order: the owner's
// CompareRows hook first, else the cells' texts case- and diacritic-insensitively with digit runs
// compared by value. ListSortDescriptor pairs a comparator with a direction; a list of them, the
// first the primary key, is the table's sort state.
//   key()                      - the identifier of the comparator's column
//   compare(cell1, cell2)      - -1, 0 or 1
//   compareTexts(a, b)         - the default text comparison

#include <QPointer>
#include <QString>

#include <memory>

class ListBoxTV;
class ListCellTV;
class ListColumnTV;

class ListRowComparator {
public:
    ListRowComparator(QPointer<ListBoxTV> owner, std::weak_ptr<ListColumnTV> column, QString key);

    const QString& key() const { return m_key; }
    std::shared_ptr<ListColumnTV> column() const { return m_column.lock(); }
    int compare(ListCellTV& cell1, ListCellTV& cell2) const;

    static int compareTexts(const QString& a, const QString& b);

private:
    QString m_key;
    std::weak_ptr<ListColumnTV> m_column;
    QPointer<ListBoxTV> m_owner;
};

struct ListSortDescriptor {
    std::shared_ptr<ListRowComparator> comparator;
    bool ascending = true;

    QString key() const { return comparator ? comparator->key() : QString(); }
    ListSortDescriptor reversed() const { return {comparator, !ascending}; }
};
