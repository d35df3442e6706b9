#include "widgets/lists/ListBoxTVModel.h"

#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/ListColumnTV.h"

#include <exception>

ListBoxTVModel::ListBoxTVModel(ListBoxTV& owner) : QAbstractTableModel(&owner), m_owner(owner) {}

int ListBoxTVModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int ListBoxTVModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

bool ListBoxTVModel::isCheckBox(int row, int column) const {
    return m_owner.Column(column).EffectiveType(row) == ListCellTV::CheckBoxType;
}

// The view asks from inside its paint and layout passes; a data source that has changed since the
// last reload must not throw into them, so every question about a cell it no longer has is empty.
QVariant ListBoxTVModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= m_owner.nativeColumnCount()) {
        return QVariant();
    }
    try {
        if (index.row() >= m_owner.Event_numberOfRowsInTableView()) {
            return QVariant();
        }
        ListColumnTV& column = m_owner.Column(index.column());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            if (isCheckBox(index.row(), index.column())) {
                return m_owner._cell(index.row(), index.column(), false)->Text;
            }
            return m_owner.Event_objectValue(column, index.row());
        }
        case Qt::CheckStateRole:
            if (isCheckBox(index.row(), index.column())) {
                return m_owner.Event_objectValue(column, index.row()).toBool() ? Qt::Checked : Qt::Unchecked;
            }
            return QVariant();
        default:
            return QVariant();
        }
    } catch (const std::exception&) {
        return QVariant();
    }
}

bool ListBoxTVModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() >= m_owner.nativeColumnCount()) {
        return false;
    }
    try {
        ListColumnTV& column = m_owner.Column(index.column());
        if (role == Qt::CheckStateRole) {
            m_owner.Event_setObjectValue(value.toInt() == Qt::Checked, column, index.row());
        } else if (role == Qt::EditRole) {
            m_owner.Event_setObjectValue(value.toString(), column, index.row());
        } else {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags ListBoxTVModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid() || index.column() >= m_owner.nativeColumnCount()) {
        return flags;
    }
    if (m_owner.EnableDrag() || m_owner.EnableDragReorder()) {
        flags |= Qt::ItemIsDragEnabled;
    }
    try {
        if (index.row() < m_owner.Event_numberOfRowsInTableView() &&
            m_owner.Event_shouldEditTableColumn(m_owner.Column(index.column()), index.row())) {
            flags |= isCheckBox(index.row(), index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        }
    } catch (const std::exception&) {
    }
    return flags;
}

QVariant ListBoxTVModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_owner.nativeColumnCount()) {
        return QVariant();
    }
    const ListColumnTV& column = m_owner.Column(section);
    if (role == Qt::DisplayRole) {
        return column.title();
    }
    if (role == Qt::FontRole && column.hasHeaderFont()) {
        return column.headerFont();
    }
    return QVariant();
}

void ListBoxTVModel::reloadData() {
    const int rows = m_owner.Event_numberOfRowsInTableView();
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (m_rows > 0 && m_columns > 0) {
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
    }
}

void ListBoxTVModel::setColumnCount(int count) {
    if (count > m_columns) {
        beginInsertColumns(QModelIndex(), m_columns, count - 1);
        m_columns = count;
        endInsertColumns();
    } else if (count < m_columns) {
        beginRemoveColumns(QModelIndex(), count, m_columns - 1);
        m_columns = count;
        endRemoveColumns();
    }
}

void ListBoxTVModel::headerChanged(int first, int last) {
    if (first <= last && last < m_columns) {
        emit headerDataChanged(Qt::Horizontal, first, last);
    }
}
