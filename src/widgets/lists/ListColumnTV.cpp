#include "widgets/lists/ListColumnTV.h"

#include "widgets/lists/ColumnWidthMath.h"
#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/ListCellTV.h"
#include "widgets/lists/ListRowComparator.h"
#include "widgets/lists/NativeTableView.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Column identifiers are unique for the whole run, across every list.
int nextColumnIdentifier = 0;

} // namespace

ListColumnTV::ListColumnTV(QPointer<ListBoxTV> owner, int index)
    : mColumnIndex(index), mOwner(std::move(owner)), m_identifier(QString::number(++nextColumnIdentifier)) {}

std::shared_ptr<ListColumnTV> ListColumnTV::create(QPointer<ListBoxTV> owner, int index) {
    std::shared_ptr<ListColumnTV> column(new ListColumnTV(owner, index));
    column->mSortHandler = std::make_shared<ListRowComparator>(owner, column, column->m_identifier);
    return column;
}

ListBoxTV& ListColumnTV::owner() const {
    if (!mOwner) {
        throw std::logic_error("ListColumnTV: the list of this column is gone");
    }
    return *mOwner;
}

void ListColumnTV::requestReload(bool widthsChanged, bool widthsDynamic) {
    owner()._needsReload(widthsChanged, widthsDynamic);
}

void ListColumnTV::applyToTable() {
    if (mOwner) {
        mOwner->applyColumnToHeader(mColumnIndex);
    }
}

void ListColumnTV::setWidth(double width) {
    m_width = std::clamp(width, m_minWidth, std::max(m_minWidth, m_maxWidth));
    applyToTable();
}

void ListColumnTV::setMinWidth(double width) {
    m_minWidth = width;
    if (m_width < m_minWidth) {
        m_width = m_minWidth;
    }
    applyToTable();
}

void ListColumnTV::setMaxWidth(double width) {
    m_maxWidth = width;
    if (m_width > m_maxWidth) {
        m_width = std::max(m_minWidth, m_maxWidth);
    }
    applyToTable();
}

void ListColumnTV::setHidden(bool hidden) {
    m_hidden = hidden;
    applyToTable();
}

void ListColumnTV::setTitle(const QString& title) {
    m_title = title;
    if (mOwner) {
        mOwner->applyColumnToHeader(mColumnIndex);
    }
}

void ListColumnTV::setWidthExpression(const QString& expression) {
    mWidthExpr = expression;
    requestReload(true, true);
}

void ListColumnTV::setMinWidthExpression(const QString& expression) {
    mMinWidthExpr = expression;
    requestReload(true, true);
}

void ListColumnTV::setMaxWidthExpression(const QString& expression) {
    mMaxWidthExpr = expression;
    requestReload(true, true);
}

int ListColumnTV::WidthActual() const {
    return static_cast<int>(std::lround(m_width));
}

void ListColumnTV::setWidthActual(int width) {
    mWidthExpr = ColumnWidthMath::formatWhole(width);
    requestReload(true, false);
    setWidth(width);
}

int ListColumnTV::MinWidthActual() const {
    return static_cast<int>(std::lround(m_minWidth));
}

void ListColumnTV::setMinWidthActual(int width) {
    mMinWidthExpr = ColumnWidthMath::formatWhole(width);
    requestReload(true, false);
    setMinWidth(width);
}

int ListColumnTV::MaxWidthActual() const {
    return static_cast<int>(std::lround(m_maxWidth));
}

void ListColumnTV::setMaxWidthActual(int width) {
    mMaxWidthExpr = ColumnWidthMath::formatWhole(width);
    requestReload(true, false);
    setMaxWidth(width);
}

void ListColumnTV::setUserResizable(bool value) {
    m_resizable = value;
    applyToTable();
}

void ListColumnTV::setAlignment(int value) {
    if (value != mAlignment) {
        mAlignment = value;
        requestReload(false, false);
    }
}

void ListColumnTV::setAlignmentOffset(int value) {
    if (value != mAlignmentOffset) {
        mAlignmentOffset = value;
        requestReload(false, false);
    }
}

void ListColumnTV::setSortDirection(int value) {
    if (value != mSortDirection) {
        mSortDirection = value;
        requestReload(false, false);
    }
}

int ListColumnTV::EffectiveType(int row) {
    const int own = owner()._cell(row, mColumnIndex, false)->Type;
    return own != 0 ? own : Type;
}

void ListColumnTV::_updateOwnIndex() {
    mColumnIndex = owner().TableView()->columnWithIdentifier(m_identifier);
}

void ListColumnTV::SetFontAndSize(const QString& name, double size) {
    const bool system = name.isEmpty() || name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0 ||
                        name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0;
    QFont font = system ? QApplication::font() : QFont(name);
    if (size > 0) {
        font.setPointSizeF(size);
    }
    m_headerFont = font;
    m_hasHeaderFont = true;
    applyToTable();
}
