#include "widgets/lists/ListBoxTV.h"

#include "widgets/lists/DragItemTV.h"
#include "widgets/lists/DragTypes.h"
#include "widgets/lists/ListBoxTVContextMenu.h"
#include "widgets/lists/ListBoxTVModel.h"
#include "widgets/lists/ListBoxTVStaticDataSource.h"
#include "widgets/lists/ListColumnTV.h"
#include "widgets/lists/ListDrawCellHandler.h"
#include "widgets/lists/ListKeys.h"
#include "widgets/lists/NativeTableView.h"
#include "widgets/lists/RowListAccessible.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Clears a flag when it leaves scope, whichever way the scope is left.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

bool isSystemFont(const QString& name) {
    return name.isEmpty() || name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
}

Qt::Alignment nativeAlignment(int alignment) {
    switch (alignment) {
    case 1:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    case 2:
        return Qt::AlignHCenter;
    case 3:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case 4:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeading;
    }
}

Qt::DropActions dropActionsFromMask(int mask) {
    if (mask == -1) {
        return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    }
    return Qt::DropActions(mask & (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction));
}

} // namespace

ListBoxTV::ListBoxTV(QWidget* parent) : QTableView(parent) {
    RowListAccessible::install();
    mSelfRef = this;
    mDataSource = std::make_shared<ListBoxTVStaticDataSource>(mSelfRef);
    mTableView = std::make_unique<NativeTableView>(*this);
    mModel = new ListBoxTVModel(*this);
    setModel(mModel);
    mCellHandler = new ListDrawCellHandler(mSelfRef, this);
    setItemDelegate(mCellHandler);
    mContextMenu = new ListBoxTVContextMenu(mSelfRef, this);
    mDefaultColumnAutoresizingStyle = NativeTableView::UniformColumnAutoresizing;
    mTableView->setColumnAutoresizingStyle(mDefaultColumnAutoresizingStyle);

    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setDragEnabled(true);
    verticalHeader()->hide();

    QHeaderView* header = horizontalHeader();
    header->setMinimumSectionSize(0);
    header->setStretchLastSection(false);
    header->setCascadingSectionResizes(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSectionsMovable(mTableView->allowsColumnReordering());
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, &ListBoxTV::onSectionResized);
    connect(header, &QHeaderView::sectionMoved, this, &ListBoxTV::onSectionMoved);
    connect(header, &QHeaderView::sectionClicked, this, &ListBoxTV::onHeaderClicked);
    connect(header, &QHeaderView::customContextMenuRequested, this, &ListBoxTV::showHeaderMenu);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Event_SelectionDidChange(); });
    applyScrollBarPolicies();
}

ListBoxTV::~ListBoxTV() {
    if (mReloadTimer) {
        mReloadTimer->stop();
    }
    // The header and selection outlive this part of the object while the view is torn down.
    horizontalHeader()->disconnect(this);
    selectionModel()->disconnect(this);
}

// ---- Lifecycle -------------------------------------------------------------------------------------

void ListBoxTV::open() {
    if (mHadOpenEvent) {
        return;
    }
    setDelayedProperties();
    setupFromInitialValue();
    emit Open();
}

void ListBoxTV::setDelayedProperties() {
    mHadOpenEvent = true;
    setColumnCount(mDelayedColumnCount);
    setAutoHideScrollBars(mDelayedHideScrollers);
    setColumnsResizable(mDelayedColumnResizing);
    setRequiresSelection(mDelayedRequiresSelection);
    setScrollbarHorizontal(mDelayedHorScroller);
    setScrollbarVertical(mDelayedVerScroller);
    setSelectionType(mDelayedSelectionType);
    setColumnWidths(mDelayedColumnWidths);
}

void ListBoxTV::setupFromInitialValue() {
    QString text = mInitialValue;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    if (HasHeading() && !lines.isEmpty()) {
        const QStringList fields = lines.takeFirst().split(QLatin1Char('\t'));
        for (int i = 0; i < std::min<int>(fields.size(), ColumnCount()); ++i) {
            setHeading(i, fields.at(i));
        }
    }
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        AddRow(fields.at(0));
        for (int j = 1; j < std::min<int>(fields.size(), ColumnCount()); ++j) {
            setCell(LastIndex(), j, fields.at(j));
        }
    }
}

void ListBoxTV::_needsReload(bool columnsChanged, bool dynamicWidths) {
    if (mIgnoreReload) {
        return;
    }
    if (columnsChanged) {
        mColumnWidthsDirty = true;
    }
    if (dynamicWidths) {
        mHasDynamicColumnWidths = true;
        mTableView->setColumnAutoresizingStyle(NativeTableView::LastColumnOnlyAutoresizing);
    }
    if (!mReloadTimer) {
        mReloadTimer = new QTimer(this);
        mReloadTimer->setSingleShot(true);
        mReloadTimer->setInterval(0);
        connect(mReloadTimer, &QTimer::timeout, this, &ListBoxTV::_reloadNow);
    }
    mReloadTimer->start();
}

void ListBoxTV::Reload() {
    _reloadNow();
}

void ListBoxTV::_reloadNow() {
    if (mReloadTimer) {
        mReloadTimer->stop();
    }
    mIgnoreTileEvents = false;
    mInsideHeaderDrag = false;
    if (mColumnWidthsDirty) {
        mColumnWidthsDirty = false;
        if (mHasDynamicColumnWidths) {
            _recalcColumnWidths();
        }
    }
    dropPreviousCell();
    mTableView->reloadData();
    if (!mMaintainColumnWidths) {
        mTableView->setColumnAutoresizingStyle(mDefaultColumnAutoresizingStyle);
    }
    // A reload lays the table out again, as a change of its size does.
    Event_didTile();
}

void ListBoxTV::setDataSource(std::shared_ptr<ListBoxTVDataSource> dataSource) {
    if (!dataSource) {
        dataSource = std::make_shared<ListBoxTVStaticDataSource>(mSelfRef);
    }
    mDataSource = std::move(dataSource);
    dropPreviousCell();
    mDataSource->DataSource_SetColumnCount(static_cast<int>(mCols.size()));
    Reload();
}

void ListBoxTV::setTextFont(const QString& name) {
    mTextFont = name;
    _needsReload(false, false);
}

void ListBoxTV::setTextSize(int size) {
    mTextSize = size;
    _needsReload(false, false);
}

// ---- Rows and cells --------------------------------------------------------------------------------

// The cache answers only for a cell the data source gave out since the last change the list knows
// of (rows added, deleted, sorted or moved, a new source, a reload), and never for a stand-in cell.
std::shared_ptr<ListCellTV> ListBoxTV::_cell(int row, int column, bool bypassCache) {
    if (!bypassCache && mPreviousCell && mPreviousCell->_internalUse &&
        *mPreviousCell->_internalUse == std::make_pair(row, column)) {
        return mPreviousCell;
    }
    std::shared_ptr<ListCellTV> cell = mDataSource->DataSource_Cell(row, column);
    if (!cell) {
        // A stand-in that the source does not keep; held only so that a caller's pointer stays valid.
        mDetachedCell = std::make_shared<ListCellTV>(QString(), false);
        mDetachedCell->_internalUse = std::make_pair(row, column);
        mPreviousCell.reset();
        return mDetachedCell;
    }
    cell->_internalUse = std::make_pair(row, column);
    mPreviousCell = cell;
    return cell;
}

ListCellTV* ListBoxTV::CellStyle(int row, int column) {
    return _cell(row, column, false).get();
}

void ListBoxTV::AddRow(const QString& text) {
    if (auto staticSource = std::dynamic_pointer_cast<ListBoxTVStaticDataSource>(mDataSource)) {
        staticSource->AddRow(text);
    }
    dropPreviousCell();
    mLastIndex = mDataSource->DataSource_RowCount() - 1;
    _needsReload(false, false);
}

void ListBoxTV::DeleteAllRows() {
    mDataSource->DataSource_DeleteAllRows();
    dropPreviousCell();
    setScrollPosition(0);
    verticalScrollBar()->setValue(0);
    mLastIndex = -1;
    Reload();
}

int ListBoxTV::ListCount() const {
    return mDataSource->DataSource_RowCount();
}

QString ListBoxTV::Cell(int row, int column) {
    return _cell(row, column, false)->Text;
}

void ListBoxTV::setCell(int row, int column, const QString& text) {
    _cell(row, column, false)->Text = text;
    _needsReload(false, false);
}

QVariant ListBoxTV::CellTag(int row, int column) {
    return _cell(row, column, false)->Tag;
}

void ListBoxTV::setCellTag(int row, int column, const QVariant& tag) {
    _cell(row, column, false)->Tag = tag;
}

QString ListBoxTV::CellHelpTag(int row, int column) {
    return _cell(row, column, false)->ToolTip;
}

void ListBoxTV::setCellHelpTag(int row, int column, const QString& text) {
    _cell(row, column, false)->ToolTip = text;
}

namespace {

template <typename T> void assignIfChanged(ListBoxTV& list, T& field, const T& value) {
    if (field == value) {
        return;
    }
    field = value;
    list._needsReload(false, false);
}

} // namespace

bool ListBoxTV::CellCheck(int row, int column) {
    return _cell(row, column, false)->Checked;
}

void ListBoxTV::setCellCheck(int row, int column, bool value) {
    assignIfChanged(*this, _cell(row, column, false)->Checked, value);
}

void ListBoxTV::setCellType(int row, int column, int value) {
    assignIfChanged(*this, _cell(row, column, false)->Type, value);
}

QVariant ListBoxTV::RowTag(int row) {
    return mDataSource->DataSource_RowTag(row);
}

void ListBoxTV::setRowTag(int row, const QVariant& tag) {
    mDataSource->setDataSource_RowTag(row, tag);
}

QPixmap ListBoxTV::RowPicture(int row) {
    return _cell(row, 0, false)->Picture();
}

void ListBoxTV::setRowPicture(int row, const QPixmap& picture) {
    _cell(row, 0, false)->setPicture(picture);
}

int ListBoxTV::Event_numberOfRowsInTableView() {
    return mDataSource->DataSource_RowCount();
}

QVariant ListBoxTV::Event_objectValue(ListColumnTV& column, int row) {
    const std::shared_ptr<ListCellTV> cell = _cell(row, column.ColumnIndex(), true);
    const bool checkBox =
        cell->Type == ListCellTV::CheckBoxType || (cell->Type == 0 && column.Type == ListCellTV::CheckBoxType);
    return checkBox ? QVariant(cell->Checked) : QVariant(cell->Text);
}

void ListBoxTV::Event_setObjectValue(const QVariant& value, ListColumnTV& column, int row) {
    const int columnIndex = column.ColumnIndex();
    const std::shared_ptr<ListCellTV> cell = _cell(row, columnIndex, false);
    const bool checkBox =
        cell->Type == ListCellTV::CheckBoxType || (cell->Type == 0 && column.Type == ListCellTV::CheckBoxType);
    mDataSource->DataSource_CellWillUpdate(row, columnIndex, *cell, !checkBox, checkBox);
    if (checkBox) {
        cell->Checked = value.toBool();
    } else {
        cell->Text = value.toString();
    }
    mDataSource->DataSource_CellDidUpdate(row, columnIndex, *cell, !checkBox, checkBox);
    emit CellAction(row, columnIndex);
}

// ---- Columns ---------------------------------------------------------------------------------------

ListColumnTV& ListBoxTV::Column(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= mCols.size()) {
        throw std::out_of_range("ListBoxTV: column out of range");
    }
    return *mCols[static_cast<size_t>(index)];
}

int ListBoxTV::ColumnCount() const {
    return mHadOpenEvent ? static_cast<int>(mCols.size()) : mDelayedColumnCount;
}

void ListBoxTV::setColumnCount(int count) {
    if (!mHadOpenEvent) {
        mDelayedColumnCount = count;
        return;
    }
    const int n = std::max(1, count);
    if (static_cast<int>(mCols.size()) == n) {
        return;
    }
    while (static_cast<int>(mCols.size()) < n) {
        const int index = static_cast<int>(mCols.size());
        auto column = ListColumnTV::create(mSelfRef, index);
        mCols.push_back(column);
        mModel->setColumnCount(static_cast<int>(mCols.size()));
        column->setTitle(QString::number(index));
    }
    if (static_cast<int>(mCols.size()) > n) {
        mModel->setColumnCount(n);
        mCols.resize(static_cast<size_t>(n));
    }
    mDataSource->DataSource_SetColumnCount(n);
    _needsReload(false, false);
}

QString ListBoxTV::ColumnWidths() const {
    if (!mHadOpenEvent) {
        return mDelayedColumnWidths;
    }
    QStringList entries;
    for (const auto& column : mCols) {
        entries << (mMaintainColumnWidths ? column->WidthExpression()
                                          : ColumnWidthMath::formatWhole(column->WidthActual()));
    }
    return entries.join(QLatin1Char(','));
}

void ListBoxTV::setColumnWidths(const QString& widths) {
    if (widths.isEmpty()) {
        mHasDynamicColumnWidths = false;
        mTableView->setColumnAutoresizingStyle(mDefaultColumnAutoresizingStyle);
        return;
    }
    if (!mHadOpenEvent) {
        mDelayedColumnWidths = widths;
        return;
    }
    QStringList entries = widths.split(QLatin1Char(','));
    while (entries.size() < static_cast<qsizetype>(mCols.size())) {
        entries << QString();
    }
    for (size_t i = 0; i < mCols.size(); ++i) {
        mCols[i]->setWidthExpression(entries.at(static_cast<qsizetype>(i)));
    }
}

bool ListBoxTV::ColumnsResizable() const {
    return mHadOpenEvent ? allowsColumnResizing() : mDelayedColumnResizing;
}

void ListBoxTV::setColumnsResizable(bool value) {
    if (!mHadOpenEvent) {
        mDelayedColumnResizing = value;
        return;
    }
    setAllowsColumnResizing(value);
}

void ListBoxTV::_recalcColumnWidths() {
    mColumnWidthsDirty = false;
    mTableView->setColumnAutoresizingStyle(NativeTableView::LastColumnOnlyAutoresizing);
    const QScrollBar* scroller = verticalScrollBar();
    mHadVerticalScroller = mHasVerticalScroller && scroller->isVisibleTo(this);
    const int available = ColumnWidthMath::availableWidth(width(), mHadVerticalScroller, scroller->width());
    const int spacing = static_cast<int>(std::trunc(mTableView->intercellSpacing().width()));

    std::vector<ColumnWidthMath::ColumnExpressions> expressions;
    for (const auto& column : mCols) {
        expressions.push_back({column->WidthExpression(), column->MinWidthExpression(), column->MaxWidthExpression()});
    }
    const auto geometry = ColumnWidthMath::recalcColumnWidths(expressions, available, spacing);
    for (size_t i = 0; i < mCols.size(); ++i) {
        if (mCols[i]->isHidden() == geometry[i].shown) {
            mCols[i]->setHidden(!geometry[i].shown);
        }
    }
    FlagGuard applying(mIgnoreTileEvents);
    for (size_t i = 0; i < mCols.size(); ++i) {
        mCols[i]->setMinWidth(geometry[i].minWidth);
        mCols[i]->setMaxWidth(geometry[i].maxWidth);
        mCols[i]->setWidth(geometry[i].width);
    }
}

void ListBoxTV::UpdateColumnWidthExpressions() {
    FlagGuard ignoring(mIgnoreReload);
    const int spacing = static_cast<int>(std::trunc(mTableView->intercellSpacing().width()));
    std::vector<ColumnWidthMath::ColumnWidthState> states;
    for (const auto& column : mCols) {
        states.push_back({column->width(), column->WidthExpression()});
    }
    const std::vector<QString> expressions = ColumnWidthMath::reverseWidthExpressions(states, spacing);
    for (size_t i = 0; i < mCols.size(); ++i) {
        mCols[i]->setWidthExpression(expressions[i]);
    }
}

bool ListBoxTV::Event_shouldEditTableColumn(ListColumnTV& column, int row) {
    const int type = column.EffectiveType(row);
    return type == ListCellTV::CheckBoxType || type == 3;
}

void ListBoxTV::Event_ColumnDidResize(ListColumnTV& column, double oldWidth) {
    if (mInsideHeaderDrag) {
        mInsideHeaderDrag = false;
        mIgnoreTileEvents = false;
        UpdateColumnWidthExpressions();
    }
    if (!mIgnoreTileEvents) {
        emit ColumnsResized(column.ColumnIndex(), static_cast<int>(std::trunc(oldWidth)));
    }
}

void ListBoxTV::Event_didDragTableColumn(ListColumnTV&) {
    mInsideHeaderDrag = false;
    mIgnoreTileEvents = false;
}

void ListBoxTV::Event_ColumnDidMove(int oldColumn, int newColumn) {
    mInsideHeaderDrag = false;
    mIgnoreTileEvents = false;
    for (const auto& column : mCols) {
        column->_updateOwnIndex();
    }
    std::stable_sort(mCols.begin(), mCols.end(),
                     [](const auto& a, const auto& b) { return a->ColumnIndex() < b->ColumnIndex(); });
    mDataSource->DataSource_MoveColumn(oldColumn, newColumn);
    dropPreviousCell();
    emit ColumnsMoved(oldColumn, newColumn);
}

void ListBoxTV::Event_didTile() {
    if (!mIgnoreTileEvents && mMaintainColumnWidths) {
        _recalcColumnWidths();
    }
    emit didTile();
}

bool ListBoxTV::Event_shouldReorderColumn(int column, int newColumn) {
    if (DenyReorderColumn) {
        return !DenyReorderColumn(column, newColumn);
    }
    return true;
}

// The column objects hold the widths; the header shows them.
void ListBoxTV::applyColumnToHeader(int index) {
    if (index < 0 || index >= static_cast<int>(mCols.size()) || index >= mModel->columnCount()) {
        return;
    }
    const ListColumnTV& column = *mCols[static_cast<size_t>(index)];
    FlagGuard applying(mApplyingColumns);
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(index, mTableView->allowsColumnResizing() && column.UserResizable()
                                            ? QHeaderView::Interactive
                                            : QHeaderView::Fixed);
    setColumnHidden(index, column.isHidden());
    if (!column.isHidden()) {
        header->resizeSection(index, column.WidthActual());
    }
    mModel->headerChanged(index, index);
}

void ListBoxTV::onSectionResized(int logicalIndex, int oldSize, int newSize) {
    if (logicalIndex < 0 || logicalIndex >= static_cast<int>(mCols.size())) {
        return;
    }
    ListColumnTV& column = *mCols[static_cast<size_t>(logicalIndex)];
    if (!mApplyingColumns) {
        if (column.isHidden() || horizontalHeader()->isSectionHidden(logicalIndex)) {
            return;
        }
        // The user dragged the edge: the column keeps to its limits.
        const double limited =
            std::clamp<double>(newSize, column.minWidth(), std::max(column.minWidth(), column.maxWidth()));
        column.m_width = limited;
        if (static_cast<int>(std::lround(limited)) != newSize) {
            applyColumnToHeader(logicalIndex);
        }
    }
    Event_ColumnDidResize(column, oldSize);
}

void ListBoxTV::onSectionMoved(int, int oldVisualIndex, int newVisualIndex) {
    QHeaderView* header = horizontalHeader();
    // The header only shows the move; the columns and their cells move here, so that a column's
    // number stays its place.
    {
        const QSignalBlocker blocker(header);
        header->moveSection(newVisualIndex, oldVisualIndex);
    }
    if (oldVisualIndex < 0 || newVisualIndex < 0 || oldVisualIndex >= static_cast<int>(mCols.size()) ||
        newVisualIndex >= static_cast<int>(mCols.size())) {
        return;
    }
    Event_didDragTableColumn(*mCols[static_cast<size_t>(oldVisualIndex)]);
    if (!Event_shouldReorderColumn(oldVisualIndex, newVisualIndex)) {
        return;
    }
    auto moved = mCols[static_cast<size_t>(oldVisualIndex)];
    mCols.erase(mCols.begin() + oldVisualIndex);
    mCols.insert(mCols.begin() + newVisualIndex, moved);
    // The table's own order now has the column at its new place; each column reads its index back.
    std::vector<std::shared_ptr<ListColumnTV>> tableOrder = mCols;
    for (size_t i = 0; i < tableOrder.size(); ++i) {
        tableOrder[i]->setColumnIndex(static_cast<int>(i));
    }
    Event_ColumnDidMove(oldVisualIndex, newVisualIndex);
    for (int i = 0; i < static_cast<int>(mCols.size()); ++i) {
        applyColumnToHeader(i);
    }
    mTableView->reloadData();
}

// ---- Sorting and headings ---------------------------------------------------------------------------

void ListBoxTV::onHeaderClicked(int logicalIndex) {
    if (logicalIndex < 0 || logicalIndex >= static_cast<int>(mCols.size())) {
        return;
    }
    // The table keeps the sort state: the clicked column goes to the front, reversed when it was
    // there already.
    ListColumnTV& column = *mCols[static_cast<size_t>(logicalIndex)];
    std::vector<ListSortDescriptor> descriptors = mTableView->sortDescriptors();
    const auto found = std::find_if(descriptors.begin(), descriptors.end(),
                                    [&column](const ListSortDescriptor& d) { return d.key() == column.identifier(); });
    if (found == descriptors.begin() && found != descriptors.end()) {
        *found = found->reversed();
    } else {
        ListSortDescriptor descriptor{column.sortDescriptorPrototype(), true};
        if (found != descriptors.end()) {
            descriptor = *found;
            descriptors.erase(found);
        }
        descriptors.insert(descriptors.begin(), descriptor);
    }
    mTableView->setSortDescriptors(descriptors);
    Event_didClickTableColumn(column);
}

void ListBoxTV::Event_didClickTableColumn(ListColumnTV& column) {
    mInsideHeaderDrag = false;
    mIgnoreTileEvents = false;
    const int index = column.ColumnIndex();
    if (HeaderPressed && HeaderPressed(index)) {
        return;
    }
    setSortedColumn(index);
    _sort();
}

void ListBoxTV::Event_mouseDownInHeaderOfTableColumn(ListColumnTV&) {
    if (mMaintainColumnWidths) {
        mIgnoreTileEvents = true;
        mInsideHeaderDrag = true;
    }
}

void ListBoxTV::_sort() {
    std::vector<ListSortDescriptor> descriptors = mTableView->sortDescriptors();
    if (descriptors.empty()) {
        return;
    }
    const int column = mTableView->columnWithIdentifier(descriptors.front().key());
    if (SortColumn && SortColumn(column)) {
        return;
    }
    // Descriptors of columns that no longer exist are dropped rather than sorted by.
    descriptors.erase(
        std::remove_if(descriptors.begin(), descriptors.end(),
                       [this](const ListSortDescriptor& d) { return mTableView->columnWithIdentifier(d.key()) < 0; }),
        descriptors.end());
    if (descriptors.size() != mTableView->sortDescriptors().size()) {
        mTableView->setSortDescriptors(descriptors);
    }
    mDataSource->DataSource_SortRows(descriptors);
    dropPreviousCell();
    mTableView->reloadData();
}

void ListBoxTV::PressHeader(int column) {
    setSortedColumn(column);
    Sort();
}

int ListBoxTV::SortedColumn() const {
    const auto& descriptors = mTableView->sortDescriptors();
    if (descriptors.empty()) {
        return 0;
    }
    return mTableView->columnWithIdentifier(descriptors.front().key());
}

void ListBoxTV::setSortedColumn(int column) {
    if (!mHadOpenEvent) {
        return;
    }
    std::vector<ListSortDescriptor> descriptors = mTableView->sortDescriptors();
    for (size_t i = 0; i < descriptors.size(); ++i) {
        if (mTableView->columnWithIdentifier(descriptors[i].key()) == column) {
            if (i != 0) {
                const ListSortDescriptor descriptor = descriptors[i];
                descriptors.erase(descriptors.begin() + static_cast<std::ptrdiff_t>(i));
                descriptors.insert(descriptors.begin(), descriptor);
                mTableView->setSortDescriptors(descriptors);
            }
            return;
        }
    }
    descriptors.insert(descriptors.begin(), ListSortDescriptor{Column(column).sortDescriptorPrototype(), true});
    mTableView->setSortDescriptors(descriptors);
}

QString ListBoxTV::Heading(int column) const {
    return Column(column).title();
}

void ListBoxTV::setHeading(int column, const QString& text) {
    Column(column).setTitle(text);
}

int ListBoxTV::HeaderHeight() const {
    if (!mHeaderShown) {
        return 0;
    }
    return horizontalHeader()->sizeHint().height();
}

bool ListBoxTV::HasHeading() const {
    return mHeaderShown;
}

void ListBoxTV::setHasHeading(bool value) {
    if (value == mHeaderShown) {
        return;
    }
    mHeaderShown = value;
    horizontalHeader()->setVisible(value);
}

void ListBoxTV::setColumnType(int column, int type) {
    Column(column).Type = type;
}

bool ListBoxTV::_compareRows(ListCellTV& cell1, ListCellTV& cell2, int& result) {
    if (!CompareRows) {
        return false;
    }
    const int row1 = cell1._internalUse ? cell1._internalUse->first : -1;
    const int row2 = cell2._internalUse ? cell2._internalUse->first : -1;
    const int column = cell1._internalUse ? cell1._internalUse->second : -1;
    return CompareRows(cell1, cell2, row1, row2, column, result);
}

// ---- Selection and mouse -----------------------------------------------------------------------------

namespace {

QItemSelection rowsSelection(const QAbstractItemModel& model, const std::set<int>& rows) {
    QItemSelection selection;
    const int columns = std::max(1, model.columnCount());
    for (int row : rows) {
        if (row >= 0 && row < model.rowCount()) {
            selection.select(model.index(row, 0), model.index(row, columns - 1));
        }
    }
    return selection;
}

} // namespace

void ListBoxTV::Event_SelectionDidChange() {
    mSelectionCache.clear();
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        mSelectionCache.insert(index.row());
    }
    emit Change();
}

bool ListBoxTV::Selected(int row) const {
    return mSelectionCache.count(row) > 0;
}

void ListBoxTV::setSelected(int row, bool value) {
    if (Selected(row) == value) {
        return;
    }
    std::set<int> rows = mSelectionCache;
    if (value) {
        rows.insert(row);
    } else {
        rows.erase(row);
    }
    mSelectionCache = rows;
    showAddedRows();
    selectionModel()->select(rowsSelection(*mModel, rows), QItemSelectionModel::ClearAndSelect);
}

QList<int> ListBoxTV::SelectedRows() const {
    return QList<int>(mSelectionCache.begin(), mSelectionCache.end());
}

void ListBoxTV::SelectRows(const QList<int>& rows) {
    std::set<int> wanted(rows.begin(), rows.end());
    mSelectionCache = wanted;
    showAddedRows();
    selectionModel()->select(rowsSelection(*mModel, wanted), QItemSelectionModel::ClearAndSelect);
}

void ListBoxTV::DeselectAll() {
    if (!mTableView->allowsEmptySelection()) {
        return;
    }
    selectionModel()->clearSelection();
}

// Rows added in this handler reach the table with the next reload; a selection of them needs them
// there now.
void ListBoxTV::showAddedRows() {
    if (mModel->rowCount() != ListCount()) {
        mTableView->reloadData();
    }
}

int ListBoxTV::ListIndex() const {
    return mSelectionCache.empty() ? -1 : *mSelectionCache.begin();
}

void ListBoxTV::setListIndex(int row) {
    if (row < 0 || row >= ListCount()) {
        DeselectAll();
        return;
    }
    showAddedRows();
    selectionModel()->select(rowsSelection(*mModel, {row}), QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(mModel->index(row, 0), QItemSelectionModel::NoUpdate);
}

int ListBoxTV::SelectionType() const {
    if (!mHadOpenEvent) {
        return mDelayedSelectionType;
    }
    return mTableView->allowsMultipleSelection() ? 1 : 0;
}

void ListBoxTV::setSelectionType(int type) {
    if (!mHadOpenEvent) {
        mDelayedSelectionType = type;
        return;
    }
    mTableView->setAllowsMultipleSelection(type != 0);
}

bool ListBoxTV::RequiresSelection() const {
    if (!mHadOpenEvent) {
        return mDelayedRequiresSelection;
    }
    return !mTableView->allowsEmptySelection();
}

void ListBoxTV::setRequiresSelection(bool value) {
    if (!mHadOpenEvent) {
        mDelayedRequiresSelection = value;
        return;
    }
    mTableView->setAllowsEmptySelection(!value);
}

QPoint ListBoxTV::toControl(const QPoint& viewportPos) const {
    return viewport()->mapTo(this, viewportPos);
}

QPoint ListBoxTV::toViewport(const QPoint& controlPos) const {
    return viewport()->mapFrom(this, controlPos);
}

int ListBoxTV::RowFromXY(int x, int y) const {
    return rowAt(toViewport(QPoint(x, y)).y());
}

bool ListBoxTV::_hasFocus() const {
    return hasFocus();
}

bool ListBoxTV::handleMouseDown(int x, int y, int) {
    if (MouseDown && MouseDown(x, y)) {
        return true;
    }
    const QPoint point = toViewport(QPoint(x, y));
    const int row = rowAt(point.y());
    const int column = columnAt(point.x());
    const int frameX = column >= 0 ? columnViewportPosition(column) : 0;
    const int frameY = row >= 0 ? rowViewportPosition(row) : 0;
    if (CellClick) {
        return CellClick(row, column, point.x() - frameX, point.y() - frameY);
    }
    return false;
}

void ListBoxTV::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    mClickedRow = index.isValid() ? index.row() : -1;
    mClickedColumn = columnAt(pos.x());
    if (event->button() == Qt::RightButton) {
        // A contextual click selects through the menu, not through the table.
        event->accept();
        return;
    }
    const QPoint control = toControl(pos);
    if (event->button() == Qt::LeftButton && handleMouseDown(control.x(), control.y(), 0)) {
        event->accept();
        return;
    }
    if (!index.isValid() && !mTableView->allowsEmptySelection()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

bool ListBoxTV::ScrollbarHorizontal() const {
    return mHadOpenEvent ? mHasHorizontalScroller : mDelayedHorScroller;
}

void ListBoxTV::setScrollbarHorizontal(bool value) {
    if (!mHadOpenEvent) {
        mDelayedHorScroller = value;
        return;
    }
    setHasHorizontalScroller(value);
}

bool ListBoxTV::ScrollbarVertical() const {
    return mHadOpenEvent ? mHasVerticalScroller : mDelayedVerScroller;
}

void ListBoxTV::setScrollbarVertical(bool value) {
    if (!mHadOpenEvent) {
        mDelayedVerScroller = value;
        return;
    }
    setHasVerticalScroller(value);
}

bool ListBoxTV::AutoHideScrollBars() const {
    return mHadOpenEvent ? mAutohidesScrollers : mDelayedHideScrollers;
}

void ListBoxTV::setAutoHideScrollBars(bool value) {
    if (!mHadOpenEvent) {
        mDelayedHideScrollers = value;
        return;
    }
    setAutohidesScrollers(value);
}

void ListBoxTV::keyboardSearch(const QString& search) {
    if (mTableView->allowsTypeSelect()) {
        QTableView::keyboardSearch(search);
    }
}

QModelIndex ListBoxTV::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const bool homeOrEnd = cursorAction == MoveHome || cursorAction == MoveEnd;
    const QModelIndex row = homeOrEnd ? homeEndTarget(*this, cursorAction == MoveEnd) : QModelIndex();
    return row.isValid() ? row : QTableView::moveCursor(cursorAction, modifiers);
}

// ---- Settings of the table and scroll view ---------------------------------------------------------

void ListBoxTV::setAcceptTabs(bool value) {
    mAcceptTabs = value;
    setTabKeyNavigation(value);
}

bool ListBoxTV::allowsColumnReordering() const {
    return mTableView->allowsColumnReordering();
}

void ListBoxTV::setAllowsColumnReordering(bool value) {
    mTableView->setAllowsColumnReordering(value);
}

bool ListBoxTV::allowsColumnResizing() const {
    return mTableView->allowsColumnResizing();
}

void ListBoxTV::setAllowsColumnResizing(bool value) {
    mTableView->setAllowsColumnResizing(value);
}

bool ListBoxTV::allowsColumnSelection() const {
    return mTableView->allowsColumnSelection();
}

void ListBoxTV::setAllowsColumnSelection(bool value) {
    mTableView->setAllowsColumnSelection(value);
}

bool ListBoxTV::allowsEmptySelection() const {
    return mTableView->allowsEmptySelection();
}

void ListBoxTV::setAllowsEmptySelection(bool value) {
    mTableView->setAllowsEmptySelection(value);
}

bool ListBoxTV::allowsMultipleSelection() const {
    return mTableView->allowsMultipleSelection();
}

void ListBoxTV::setAllowsMultipleSelection(bool value) {
    mTableView->setAllowsMultipleSelection(value);
}

void ListBoxTV::setAutohidesScrollers(bool value) {
    mAutohidesScrollers = value;
    applyScrollBarPolicies();
}

void ListBoxTV::setHasHorizontalScroller(bool value) {
    mHasHorizontalScroller = value;
    applyScrollBarPolicies();
}

void ListBoxTV::setHasVerticalScroller(bool value) {
    mHasVerticalScroller = value;
    applyScrollBarPolicies();
}

void ListBoxTV::applyScrollBarPolicies() {
    const auto policy = [this](bool shown) {
        if (!shown) {
            return Qt::ScrollBarAlwaysOff;
        }
        return mAutohidesScrollers ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    };
    setVerticalScrollBarPolicy(policy(mHasVerticalScroller));
    setHorizontalScrollBarPolicy(policy(mHasHorizontalScroller));
}

void ListBoxTV::applySelectionMode() {
    setSelectionMode(mTableView->allowsMultipleSelection() ? QAbstractItemView::ExtendedSelection
                                                           : QAbstractItemView::SingleSelection);
}

// ---- Drawing ---------------------------------------------------------------------------------------

int ListBoxTV::RowHeight() const {
    return static_cast<int>(std::lround(mTableView->rowHeight()));
}

int ListBoxTV::GridLinesHorizontal() const {
    const unsigned mask = mTableView->gridStyleMask();
    if (mask & NativeTableView::GridDashedHorizontal) {
        return 2;
    }
    return (mask & NativeTableView::GridSolidHorizontal) ? 3 : 1;
}

void ListBoxTV::setGridLinesHorizontal(int value) {
    unsigned mask =
        mTableView->gridStyleMask() & ~(NativeTableView::GridSolidHorizontal | NativeTableView::GridDashedHorizontal);
    const auto unsignedValue = static_cast<unsigned>(value);
    if (unsignedValue == 2) {
        mask |= NativeTableView::GridSolidHorizontal | NativeTableView::GridDashedHorizontal;
    } else if (unsignedValue > 1) {
        mask |= NativeTableView::GridSolidHorizontal;
    }
    mTableView->setGridStyleMask(mask);
}

int ListBoxTV::GridLinesVertical() const {
    return (mTableView->gridStyleMask() & NativeTableView::GridSolidVertical) ? 3 : 1;
}

void ListBoxTV::setGridLinesVertical(int value) {
    unsigned mask = mTableView->gridStyleMask() & ~NativeTableView::GridSolidVertical;
    if (static_cast<unsigned>(value) > 1) {
        mask |= NativeTableView::GridSolidVertical;
    }
    mTableView->setGridStyleMask(mask);
}

bool ListBoxTV::_cellBackgroundPaint(QPainter* g, int row, int column, const QRectF& rect, QWidget* view) {
    return CellBackgroundPaint && CellBackgroundPaint(g, row, column, rect, view);
}

bool ListBoxTV::_cellTextPaint(QPainter* g, int row, int column, int x, int y, const QRectF& rect, QWidget* view) {
    return CellTextPaint && CellTextPaint(g, row, column, x, y, rect, view);
}

void ListBoxTV::Event_willDisplayCell(QStyleOptionViewItem& nativeCell, ListColumnTV& column, int row) {
    const int columnIndex = column.ColumnIndex();
    const std::shared_ptr<ListCellTV> cell = _cell(row, columnIndex, false);
    const bool checkBox = column.EffectiveType(row) == ListCellTV::CheckBoxType;

    if (!isSystemFont(mTextFont)) {
        QFont font(mTextFont);
        if (mTextSize > 0) {
            font.setPointSize(mTextSize);
        }
        nativeCell.font = font;
    } else if (mTextSize >= 1) {
        QFont font = QApplication::font(this);
        font.setPointSize(mTextSize);
        nativeCell.font = font;
    }
    nativeCell.fontMetrics = QFontMetrics(nativeCell.font);

    if (WillDisplayCell && WillDisplayCell(row, columnIndex, *cell, nativeCell, column)) {
        return;
    }
    if (checkBox) {
        nativeCell.text = cell->Text;
    } else if (cell->TextColor != ListCellTV::DefaultTextColor) {
        const QColor color = ListCellTV::toQColor(cell->TextColor);
        nativeCell.palette.setColor(QPalette::Text, color);
        nativeCell.palette.setColor(QPalette::HighlightedText, color);
    }
    nativeCell.backgroundBrush = cell->BackgroundColor != ListCellTV::NoBackground
                                     ? QBrush(ListCellTV::toQColor(cell->BackgroundColor))
                                     : QBrush(Qt::NoBrush);
    const int alignment = cell->Alignment != 0 ? cell->Alignment : column.Alignment();
    nativeCell.displayAlignment = nativeAlignment(alignment) | Qt::AlignVCenter;
    if (!checkBox) {
        mCellHandler->cell = cell;
    }
}

void ListBoxTV::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    const unsigned mask = mTableView->gridStyleMask();
    if (mask != 0 && mModel->rowCount() > 0) {
        QPen pen(palette().color(QPalette::Mid));
        pen.setStyle((mask & NativeTableView::GridDashedHorizontal) ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        const int right = viewport()->width();
        const int bottom = rowViewportPosition(mModel->rowCount() - 1) + rowHeight(mModel->rowCount() - 1);
        if (mask & NativeTableView::GridSolidHorizontal) {
            for (int row = 0; row < mModel->rowCount(); ++row) {
                const int y = rowViewportPosition(row) + rowHeight(row) - 1;
                painter.drawLine(0, y, right, y);
            }
        }
        pen.setStyle(Qt::SolidLine);
        painter.setPen(pen);
        if (mask & NativeTableView::GridSolidVertical) {
            for (int column = 0; column < mModel->columnCount(); ++column) {
                const int x = columnViewportPosition(column) + columnWidth(column) - 1;
                painter.drawLine(x, 0, x, bottom);
            }
        }
    }
    if (mDropIndicatorRow >= 0) {
        const int rows = mModel->rowCount();
        const int y = mDropIndicatorRow < rows ? rowViewportPosition(mDropIndicatorRow)
                      : rows > 0               ? rowViewportPosition(rows - 1) + rowHeight(rows - 1)
                                               : 0;
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawLine(0, y, viewport()->width(), y);
    }
    painter.end();
    drawFocusFrame(*this);
}

void ListBoxTV::keyPressEvent(QKeyEvent* event) {
    if (leaveOnControlTab(*this, event)) {
        return;
    }
    QTableView::keyPressEvent(event);
    if (const int row = rowToChooseAfterMove(*this, event->key(), ListIndex() >= 0); row >= 0) {
        setListIndex(row);
    }
}

void ListBoxTV::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    viewport()->update();
}

void ListBoxTV::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// Screen readers are told of rows: the table view's own notices count cells.
void ListBoxTV::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    RowListAccessible::currentRowChanged(this, current);
}

void ListBoxTV::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    RowListAccessible::selectionChanged(this, selected, deselected);
}

// ---- Resizing ----------------------------------------------------------------------------------------

void ListBoxTV::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    const int newWidth = viewport()->width();
    if (mLastViewportWidth >= 0 && newWidth != mLastViewportWidth) {
        applyColumnAutoresizing(mLastViewportWidth, newWidth);
    }
    mLastViewportWidth = newWidth;
    Event_didTile();
}

// The table's own following of its width: all columns alike, or the last one only.
void ListBoxTV::applyColumnAutoresizing(int oldWidth, int newWidth) {
    const int style = mTableView->columnAutoresizingStyle();
    std::vector<ListColumnTV*> resizable;
    for (const auto& column : mCols) {
        if (!column->isHidden() && column->UserResizable()) {
            resizable.push_back(column.get());
        }
    }
    if (resizable.empty() || style == NativeTableView::NoColumnAutoresizing) {
        return;
    }
    const double delta = newWidth - oldWidth;
    if (style == NativeTableView::LastColumnOnlyAutoresizing) {
        resizable.back()->setWidth(resizable.back()->width() + delta);
        return;
    }
    const double share = delta / static_cast<double>(resizable.size());
    for (ListColumnTV* column : resizable) {
        column->setWidth(column->width() + share);
    }
}

// ---- Header events -------------------------------------------------------------------------------------

bool ListBoxTV::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int column = horizontalHeader()->logicalIndexAt(press->position().toPoint());
        mClickedRow = -1;
        mClickedColumn = column;
        if (column >= 0 && column < static_cast<int>(mCols.size())) {
            Event_mouseDownInHeaderOfTableColumn(*mCols[static_cast<size_t>(column)]);
        }
    }
    return QTableView::eventFilter(watched, event);
}

// ---- Contextual menu -------------------------------------------------------------------------------------

void ListBoxTV::contextMenuEvent(QContextMenuEvent* event) {
    if (!mUseContextualClickEvent) {
        event->ignore();
        return;
    }
    const QPoint pos = viewport()->mapFrom(this, event->pos());
    const QModelIndex index = indexAt(pos);
    mClickedRow = index.isValid() ? index.row() : -1;
    mClickedColumn = columnAt(pos.x());
    popUpContextMenu(mClickedRow, mClickedColumn, event->globalPos());
    event->accept();
}

void ListBoxTV::showHeaderMenu(const QPoint& pos) {
    mClickedRow = -1;
    mClickedColumn = columnAt(pos.x() + horizontalHeader()->offset() - horizontalOffset());
    popUpContextMenu(-1, mClickedColumn, horizontalHeader()->mapToGlobal(pos));
}

void ListBoxTV::popUpContextMenu(int, int, const QPoint& globalPos) {
    mContextMenu->EnableMenuItems(globalPos);
    if (!mContextMenu->actions().isEmpty()) {
        mContextMenu->exec(globalPos);
    }
}

bool ListBoxTV::_constructContextualMenu(QMenu& base, int x, int y, int row, int column, QMenu& menu) {
    mSelectionCache.clear();
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        mSelectionCache.insert(index.row());
    }
    if (row < 0) {
        return ConstructContextualMenuForHeader && ConstructContextualMenuForHeader(base, x, y, column, menu);
    }
    return ConstructContextualMenu && ConstructContextualMenu(base, x, y, row, column, menu);
}

void ListBoxTV::_contextualMenuAction(QAction* item, int row, int column) {
    emit ContextualMenuAction(item, row, column);
}

// ---- Drag and drop -------------------------------------------------------------------------------------

void ListBoxTV::setEnableDragReorder(bool value) {
    mEnableDragReorder = value;
    if (value && !mRegisteredTypes.contains(DragTypes::reorderType)) {
        mRegisteredTypes << DragTypes::reorderType;
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
    }
}

void ListBoxTV::AcceptFileDrop(const QString&) {
    if (!mRegisteredTypes.contains(DragTypes::fileType)) {
        mRegisteredTypes << DragTypes::fileType;
    }
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

bool ListBoxTV::writeRowsWithIndexes(const QList<int>& rows, QMimeData& pasteboard, int& operationMask) {
    pasteboard.clear();
    bool answer = false;
    operationMask = -1;
    if (mEnableDrag) {
        SelectRows(rows);
        DragItemTV item(&pasteboard);
        bool isLocal = false;
        const int first = rows.isEmpty() ? -1 : *std::min_element(rows.begin(), rows.end());
        if (DragRow && DragRow(item, first, operationMask, isLocal)) {
            item.FinishAddedItems();
            answer = true;
        }
    }
    if (mEnableDragReorder) {
        QList<int> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        pasteboard.setData(DragTypes::reorderType, DragTypes::reorderData(sorted));
        answer = true;
    }
    return answer;
}

void ListBoxTV::startDrag(Qt::DropActions) {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows << index.row();
    }
    if (rows.isEmpty()) {
        return;
    }
    auto* mimeData = new QMimeData;
    int operationMask = -1;
    if (!writeRowsWithIndexes(rows, *mimeData, operationMask)) {
        delete mimeData;
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData);
    drag->exec(dropActionsFromMask(operationMask));
}

bool ListBoxTV::offersRegisteredType(const QMimeData& mimeData) const {
    for (const QString& type : mRegisteredTypes) {
        if (mimeData.hasFormat(type)) {
            return true;
        }
    }
    return false;
}

bool ListBoxTV::dropPosition(const QPoint& viewportPos, int& row, int& dropOperation) const {
    const QModelIndex index = indexAt(viewportPos);
    dropOperation = 1;
    if (!index.isValid()) {
        row = mModel->rowCount();
        return true;
    }
    const QRect rect = visualRect(index);
    const int margin = std::clamp(static_cast<int>(std::lround(rect.height() / 5.5)), 2, 12);
    if (viewportPos.y() - rect.top() < margin) {
        row = index.row();
    } else if (rect.bottom() - viewportPos.y() < margin) {
        row = index.row() + 1;
    } else {
        row = index.row();
        dropOperation = 0;
    }
    return true;
}

int ListBoxTV::validateDrop(const QDropEvent& event, int, int dropOperation) const {
    if (mEnableDragReorder && dropOperation == 1) {
        return static_cast<int>(event.possibleActions());
    }
    return 0;
}

void ListBoxTV::setDropIndicator(int row) {
    if (row != mDropIndicatorRow) {
        mDropIndicatorRow = row;
        viewport()->update();
    }
}

void ListBoxTV::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData() || !offersRegisteredType(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->accept();
}

void ListBoxTV::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData() || !offersRegisteredType(*event->mimeData())) {
        event->ignore();
        return;
    }
    int row = -1;
    int operation = 0;
    dropPosition(event->position().toPoint(), row, operation);
    if (validateDrop(*event, row, operation) == 0) {
        setDropIndicator(-1);
        event->ignore();
        return;
    }
    setDropIndicator(row);
    event->acceptProposedAction();
}

void ListBoxTV::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropIndicator(-1);
    QTableView::dragLeaveEvent(event);
}

void ListBoxTV::dropEvent(QDropEvent* event) {
    setDropIndicator(-1);
    if (!event->mimeData() || !offersRegisteredType(*event->mimeData())) {
        event->ignore();
        return;
    }
    int row = -1;
    int operation = 0;
    dropPosition(event->position().toPoint(), row, operation);
    if (validateDrop(*event, row, operation) == 0) {
        event->ignore();
        return;
    }
    if (acceptDrop(*event, row, operation)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

bool ListBoxTV::acceptDrop(QDropEvent& event, int row, int) {
    auto* pasteboard = const_cast<QMimeData*>(event.mimeData());
    const int operationMask = static_cast<int>(event.possibleActions());
    if (mEnableDragReorder && event.source() == this && pasteboard->hasFormat(DragTypes::reorderType)) {
        const std::optional<QList<int>> rows = DragTypes::rowsFromReorderData(pasteboard->data(DragTypes::reorderType));
        if (!rows) {
            return false;
        }
        SelectRows(*rows);
        if (!(DragReorderRows && DragReorderRows(row, -1))) {
            std::vector<int> moved(rows->begin(), rows->end());
            mDataSource->DataSource_MoveRows(moved, row);
            dropPreviousCell();
        }
        return true;
    }
    DragItemTV item(pasteboard);
    emit DropObject(&item, operationMask, row, &event);
    return false;
}
