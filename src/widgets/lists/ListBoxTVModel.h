#pragma once

// ListBoxTVModel: the Qt model through which the table of a ListBoxTV asks for its rows and cells.
// It keeps the row and column counts of the last reload, so that changes in the data source reach
// the view only when the control reloads:
//   reloadData()          - rows added or removed at the tail, then every cell reported changed
//   setColumnCount(n)     - columns added or removed at the end
//   headerChanged(first, last)

#include <QAbstractTableModel>

class ListBoxTV;

class ListBoxTVModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListBoxTVModel(ListBoxTV& owner);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void reloadData();
    void setColumnCount(int count);
    void headerChanged(int first, int last);

private:
    bool isCheckBox(int row, int column) const;

    ListBoxTV& m_owner;
    int m_rows = 0;
    int m_columns = 0;
};
