#include "widgets/lists/ListRowTV.h"

#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/ListCellTV.h"
#include "widgets/lists/NativeTableView.h"

#include <QStringList>

#include <stdexcept>

ListRowTV::ListRowTV(QPointer<ListBoxTV> owner, int columnCount, int rowIndex)
    : row(rowIndex), mOwner(std::move(owner)) {
    cells.resize(static_cast<size_t>(std::max(0, columnCount)));
}

std::shared_ptr<ListCellTV> ListRowTV::cellAt(int column) {
    if (column < 0 || static_cast<size_t>(column) >= cells.size()) {
        throw std::out_of_range("ListRowTV: column out of range");
    }
    std::shared_ptr<ListCellTV>& cell = cells[static_cast<size_t>(column)];
    if (!cell) {
        cell = std::make_shared<ListCellTV>(QString(), false);
    }
    return cell;
}

std::shared_ptr<ListCellTV> ListRowTV::valueForKey(const QString& key) {
    if (!mOwner) {
        return nullptr;
    }
    const int column = mOwner->TableView()->columnWithIdentifier(key);
    if (column < 0 || static_cast<size_t>(column) >= cells.size()) {
        return nullptr;
    }
    std::shared_ptr<ListCellTV> cell = cellAt(column);
    cell->_internalUse = std::make_pair(row, column);
    return cell;
}

QString ListRowTV::Description() const {
    QStringList parts;
    for (const auto& cell : cells) {
        QString text = cell ? cell->Text : QString();
        if (text.size() > 20) {
            text = text.left(20) + QChar(0x2026);
        }
        parts << text;
    }
    return parts.join(QLatin1Char('\t'));
}

void ListRowTV::MoveColumn(int from, int to) {
    const auto size = static_cast<int>(cells.size());
    if (from < 0 || from >= size || to < 0 || to >= size) {
        throw std::out_of_range("ListRowTV: column out of range");
    }
    std::shared_ptr<ListCellTV> cell = cells[static_cast<size_t>(from)];
    cells.erase(cells.begin() + from);
    cells.insert(cells.begin() + to, cell);
}
