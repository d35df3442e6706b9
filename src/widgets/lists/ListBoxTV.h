#pragma once

// ListBoxTV: a list with a list-box interface over a table view. Rows and cells live in a data
// source (default: ListBoxTVStaticDataSource); every change reaches the screen through one deferred
// reload on the next pass of the event loop (Reload() performs it at once). The reload never resets
// the model, so selection and scroll position stay.
//
// Lifecycle: construct, set properties (ColumnCount, ColumnsResizable, ColumnWidths, SelectionType,
// RequiresSelection, ScrollbarHorizontal, ScrollbarVertical, AutoHideScrollBars are only stored until
// open), then open(): applies them, adds the InitialValue rows and emits Open().
//
// Rows and cells: AddRow(text), LastIndex(), ListCount(), DeleteAllRows(), Cell/setCell, List(row),
//   CellCheck, CellTag, CellHelpTag (and set... forms), setCellType, RowTag/setRowTag,
//   RowPicture/setRowPicture, CellStyle(row, col) -> live ListCellTV*.
// Columns: Column(i), ColumnCount, ColumnWidths, ColumnsResizable, MaintainColumnWidths,
//   UpdateColumnWidthExpressions(), setColumnType.
// Sorting and headings: Sort(), PressHeader(col), SortedColumn, Heading/setHeading, HeaderHeight(),
//   HasHeading.
// Selection: ListIndex, Selected/setSelected, SelCount(), SelectedRows(), SelectRows(rows),
//   DeselectAll(), SelectionType, RequiresSelection, RowFromXY.
// Drawing: RowHeight(), GridLinesHorizontal, GridLinesVertical, TextFont, TextSize.
// Drag and drop: EnableDrag, EnableDragReorder, AcceptFileDrop(type).
// TableView(): the table settings the control does not wrap (NativeTableView).
// Keys: Home and End go to the first and the last row (ListKeys); an arrow key selects the current row when
//   none is selected, the only row too.
// Focus: the list shows a frame inside its edge while it has the keyboard focus, an empty one too.
// Screen readers meet the list as a list of its rows (RowListAccessible), named by accessibleName.
// Events with a result are std::function hooks (unset = answered false); the others are signals.
// Rows or columns out of range throw std::out_of_range.

#include "widgets/lists/ColumnWidthMath.h"
#include "widgets/lists/DragItemTV.h"
#include "widgets/lists/ListCellTV.h"
#include "widgets/lists/ListRowComparator.h"

#include <QDropEvent>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QVariant>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class ListBoxTVContextMenu;
class ListBoxTVDataSource;
class ListBoxTVModel;
class ListColumnTV;
class ListDrawCellHandler;
class NativeTableView;
class QAction;
class QMenu;
class QMimeData;
class QStyleOptionViewItem;
class QTimer;

class ListBoxTV : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int ColumnCount READ ColumnCount WRITE setColumnCount)
    Q_PROPERTY(QString ColumnWidths READ ColumnWidths WRITE setColumnWidths)
    Q_PROPERTY(bool HasHeading READ HasHeading WRITE setHasHeading)
    Q_PROPERTY(bool ScrollbarVertical READ ScrollbarVertical WRITE setScrollbarVertical)
    Q_PROPERTY(bool ScrollbarHorizontal READ ScrollbarHorizontal WRITE setScrollbarHorizontal)
    Q_PROPERTY(bool AutoHideScrollBars READ AutoHideScrollBars WRITE setAutoHideScrollBars)
    Q_PROPERTY(int SelectionType READ SelectionType WRITE setSelectionType)
    Q_PROPERTY(bool RequiresSelection READ RequiresSelection WRITE setRequiresSelection)
    Q_PROPERTY(bool EnableDrag READ EnableDrag WRITE setEnableDrag)
    Q_PROPERTY(bool EnableDragReorder READ EnableDragReorder WRITE setEnableDragReorder)
    Q_PROPERTY(bool MaintainColumnWidths READ MaintainColumnWidths WRITE setMaintainColumnWidths)
    Q_PROPERTY(bool ColumnsResizable READ ColumnsResizable WRITE setColumnsResizable)
    Q_PROPERTY(bool UseFocusRing READ UseFocusRing WRITE setUseFocusRing)
    Q_PROPERTY(int GridLinesHorizontal READ GridLinesHorizontal WRITE setGridLinesHorizontal)
    Q_PROPERTY(int GridLinesVertical READ GridLinesVertical WRITE setGridLinesVertical)
    Q_PROPERTY(QString TextFont READ TextFont WRITE setTextFont)
    Q_PROPERTY(int TextSize READ TextSize WRITE setTextSize)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE setDefaultRowHeight)
    Q_PROPERTY(bool Hierarchical READ Hierarchical WRITE setHierarchical)
    Q_PROPERTY(QString InitialValue READ InitialValue WRITE setInitialValue)
    Q_PROPERTY(int ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(int ScrollPosition READ ScrollPosition WRITE setScrollPosition)
    Q_PROPERTY(int SortedColumn READ SortedColumn WRITE setSortedColumn)
    Q_PROPERTY(bool UseContextualClickEvent READ UseContextualClickEvent WRITE setUseContextualClickEvent)
    Q_PROPERTY(int ListCount READ ListCount)
    // Settings of the table and scroll view inside the control; these act at once.
    Q_PROPERTY(bool AcceptTabs READ AcceptTabs WRITE setAcceptTabs)
    Q_PROPERTY(bool allowsColumnReordering READ allowsColumnReordering WRITE setAllowsColumnReordering)
    Q_PROPERTY(bool allowsColumnResizing READ allowsColumnResizing WRITE setAllowsColumnResizing)
    Q_PROPERTY(bool allowsColumnSelection READ allowsColumnSelection WRITE setAllowsColumnSelection)
    Q_PROPERTY(bool allowsEmptySelection READ allowsEmptySelection WRITE setAllowsEmptySelection)
    Q_PROPERTY(bool allowsMultipleSelection READ allowsMultipleSelection WRITE setAllowsMultipleSelection)
    Q_PROPERTY(bool autohidesScrollers READ autohidesScrollers WRITE setAutohidesScrollers)
    Q_PROPERTY(bool hasHorizontalScroller READ hasHorizontalScroller WRITE setHasHorizontalScroller)
    Q_PROPERTY(bool hasVerticalScroller READ hasVerticalScroller WRITE setHasVerticalScroller)

public:
    using columnWidthTypes = ColumnWidthMath::columnWidthTypes;
    using columnWidthCalcTypes = ColumnWidthMath::columnWidthCalcTypes;

    explicit ListBoxTV(QWidget* parent = nullptr);
    ~ListBoxTV() override;

    // Lifecycle
    void open();
    NativeTableView* TableView() const { return mTableView.get(); }
    void Reload();
    void _needsReload(bool columnsChanged, bool dynamicWidths);
    std::shared_ptr<ListBoxTVDataSource> DataSource() const { return mDataSource; }
    void setDataSource(std::shared_ptr<ListBoxTVDataSource> dataSource);
    QString TextFont() const { return mTextFont; }
    void setTextFont(const QString& name);
    int TextSize() const { return mTextSize; }
    void setTextSize(int size);
    QString InitialValue() const { return mInitialValue; }
    void setInitialValue(const QString& value) { mInitialValue = value; }
    bool Hierarchical() const { return mHierarchical; }
    void setHierarchical(bool value) { mHierarchical = value; }
    int DefaultRowHeight() const { return mDefaultRowHeight; }
    void setDefaultRowHeight(int value) { mDefaultRowHeight = value; }

    // Rows and cells
    std::shared_ptr<ListCellTV> _cell(int row, int column, bool bypassCache);
    ListCellTV* CellStyle(int row, int column);
    void AddRow(const QString& text);
    void DeleteAllRows();
    int LastIndex() const { return mLastIndex; }
    int ListCount() const;
    QString Cell(int row, int column);
    void setCell(int row, int column, const QString& text);
    QString List(int row) { return Cell(row, 0); }
    QVariant CellTag(int row, int column);
    void setCellTag(int row, int column, const QVariant& tag);
    QString CellHelpTag(int row, int column);
    void setCellHelpTag(int row, int column, const QString& text);
    bool CellCheck(int row, int column);
    void setCellCheck(int row, int column, bool value);
    void setCellType(int row, int column, int value);
    QVariant RowTag(int row);
    void setRowTag(int row, const QVariant& tag);
    QPixmap RowPicture(int row);
    void setRowPicture(int row, const QPixmap& picture);

    // Columns
    ListColumnTV& Column(int index) const;
    int nativeColumnCount() const { return static_cast<int>(mCols.size()); }
    int ColumnCount() const;
    void setColumnCount(int count);
    QString ColumnWidths() const;
    void setColumnWidths(const QString& widths);
    bool ColumnsResizable() const;
    void setColumnsResizable(bool value);
    bool MaintainColumnWidths() const { return mMaintainColumnWidths; }
    void setMaintainColumnWidths(bool value) { mMaintainColumnWidths = value; }
    void UpdateColumnWidthExpressions();

    // Sorting and headings
    void Sort() { _sort(); }
    void PressHeader(int column);
    int SortedColumn() const;
    void setSortedColumn(int column);
    QString Heading(int column) const;
    void setHeading(int column, const QString& text);
    int HeaderHeight() const;
    bool HasHeading() const;
    void setHasHeading(bool value);
    void setColumnType(int column, int type);
    bool _compareRows(ListCellTV& cell1, ListCellTV& cell2, int& result);

    // Selection and mouse
    bool Selected(int row) const;
    void setSelected(int row, bool value);
    int SelCount() const { return static_cast<int>(mSelectionCache.size()); }
    QList<int> SelectedRows() const;
    void SelectRows(const QList<int>& rows);
    void DeselectAll();
    int ListIndex() const;
    void setListIndex(int row);
    int SelectionType() const;
    void setSelectionType(int type);
    bool RequiresSelection() const;
    void setRequiresSelection(bool value);
    int _clickedRow() const { return mClickedRow; }
    int _clickedColumn() const { return mClickedColumn; }
    int RowFromXY(int x, int y) const;
    bool UseFocusRing() const { return mFocusRingType == 2; }
    void setUseFocusRing(bool value) { mFocusRingType = value ? 2 : 1; }
    bool ScrollbarHorizontal() const;
    void setScrollbarHorizontal(bool value);
    bool ScrollbarVertical() const;
    void setScrollbarVertical(bool value);
    bool AutoHideScrollBars() const;
    void setAutoHideScrollBars(bool value);
    int ScrollPosition() const { return 0; }
    void setScrollPosition(int) {}

    // Drawing
    int RowHeight() const;
    int GridLinesHorizontal() const;
    void setGridLinesHorizontal(int value);
    int GridLinesVertical() const;
    void setGridLinesVertical(int value);
    bool _cellBackgroundPaint(QPainter* g, int row, int column, const QRectF& rect, QWidget* view);
    bool _cellTextPaint(QPainter* g, int row, int column, int x, int y, const QRectF& rect, QWidget* view);

    // Drag and drop
    bool EnableDrag() const { return mEnableDrag; }
    void setEnableDrag(bool value) { mEnableDrag = value; }
    bool EnableDragReorder() const { return mEnableDragReorder; }
    void setEnableDragReorder(bool value);
    void AcceptFileDrop(const QString& fileType);

    // Contextual menu
    bool UseContextualClickEvent() const { return mUseContextualClickEvent; }
    void setUseContextualClickEvent(bool value) { mUseContextualClickEvent = value; }
    bool _constructContextualMenu(QMenu& base, int x, int y, int row, int column, QMenu& menu);
    void _contextualMenuAction(QAction* item, int row, int column);
    ListBoxTVContextMenu* contextMenu() const { return mContextMenu; }

    // Settings of the table and scroll view inside the control
    bool AcceptTabs() const { return mAcceptTabs; }
    void setAcceptTabs(bool value);
    bool allowsColumnReordering() const;
    void setAllowsColumnReordering(bool value);
    bool allowsColumnResizing() const;
    void setAllowsColumnResizing(bool value);
    bool allowsColumnSelection() const;
    void setAllowsColumnSelection(bool value);
    bool allowsEmptySelection() const;
    void setAllowsEmptySelection(bool value);
    bool allowsMultipleSelection() const;
    void setAllowsMultipleSelection(bool value);
    bool autohidesScrollers() const { return mAutohidesScrollers; }
    void setAutohidesScrollers(bool value);
    bool hasHorizontalScroller() const { return mHasHorizontalScroller; }
    void setHasHorizontalScroller(bool value);
    bool hasVerticalScroller() const { return mHasVerticalScroller; }
    void setHasVerticalScroller(bool value);

    // Handlers of the table's own events, public so that its parts can raise them.
    int Event_numberOfRowsInTableView();
    QVariant Event_objectValue(ListColumnTV& column, int row);
    void Event_setObjectValue(const QVariant& value, ListColumnTV& column, int row);
    bool Event_shouldEditTableColumn(ListColumnTV& column, int row);
    void Event_ColumnDidResize(ListColumnTV& column, double oldWidth);
    void Event_didDragTableColumn(ListColumnTV& column);
    void Event_ColumnDidMove(int oldColumn, int newColumn);
    void Event_didTile();
    bool Event_shouldReorderColumn(int column, int newColumn);
    void Event_didClickTableColumn(ListColumnTV& column);
    void Event_mouseDownInHeaderOfTableColumn(ListColumnTV& column);
    void Event_willDisplayCell(QStyleOptionViewItem& nativeCell, ListColumnTV& column, int row);
    void Event_SelectionDidChange();

    // Events with a result, asked of the owner.
    std::function<bool(int x, int y)> MouseDown;
    std::function<bool(QPainter* g, int row, int column, const QRectF& rect, QWidget* view)> CellBackgroundPaint;
    std::function<bool(QMenu& base, int x, int y, int column, QMenu& menu)> ConstructContextualMenuForHeader;
    std::function<bool(int row, int column, int x, int y)> CellClick;
    std::function<bool(QPainter* g, int row, int column, int x, int y, const QRectF& rect, QWidget* view)>
        CellTextPaint;
    std::function<bool(ListCellTV& cell1, ListCellTV& cell2, int row1, int row2, int column, int& result)> CompareRows;
    std::function<bool(QMenu& base, int x, int y, int row, int column, QMenu& menu)> ConstructContextualMenu;
    std::function<bool(int column, int newIndex)> DenyReorderColumn;
    std::function<bool(int row, int unused)> DragReorderRows;
    std::function<bool(DragItemTV& item, int row, int& operationMask, bool& isLocal)> DragRow;
    std::function<bool(int column)> HeaderPressed;
    std::function<bool(int column)> SortColumn;
    std::function<bool(int row, int column, ListCellTV& cell, QStyleOptionViewItem& nativeCell,
                       ListColumnTV& tableColumn)>
        WillDisplayCell;

signals:
    void Open();
    void didTile();
    void DragReorderColumns();
    void ColumnsResized(int column, int oldWidth);
    // The drag item, the drag source's actions (Qt::DropActions), the proposed row, the drop event.
    void DropObject(DragItemTV* item, int operationMask, int row, QDropEvent* info);
    void Change();
    void CellAction(int row, int column);
    void ColumnsMoved(int oldIndex, int newIndex);
    void ContextualMenuAction(QAction* item, int row, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyboardSearch(const QString& search) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    friend class NativeTableView;
    friend class ListColumnTV;

    void setDelayedProperties();
    void setupFromInitialValue();
    void _reloadNow();
    void _sort();
    void _recalcColumnWidths();
    bool handleMouseDown(int x, int y, int modifiers);
    bool _hasFocus() const;
    void dropPreviousCell() { mPreviousCell.reset(); }
    void applyColumnToHeader(int index);
    void applyScrollBarPolicies();
    void applySelectionMode();
    void showAddedRows();
    void applyColumnAutoresizing(int oldWidth, int newWidth);
    void onSectionResized(int logicalIndex, int oldSize, int newSize);
    void onSectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex);
    void onHeaderClicked(int logicalIndex);
    void showHeaderMenu(const QPoint& pos);
    void popUpContextMenu(int row, int column, const QPoint& globalPos);
    bool writeRowsWithIndexes(const QList<int>& rows, QMimeData& pasteboard, int& operationMask);
    int validateDrop(const QDropEvent& event, int row, int dropOperation) const;
    bool acceptDrop(QDropEvent& event, int row, int dropOperation);
    bool dropPosition(const QPoint& viewportPos, int& row, int& dropOperation) const;
    bool offersRegisteredType(const QMimeData& mimeData) const;
    void setDropIndicator(int row);
    QPoint toControl(const QPoint& viewportPos) const;
    QPoint toViewport(const QPoint& controlPos) const;

    std::vector<std::shared_ptr<ListColumnTV>> mCols;
    bool mColumnWidthsDirty = false;
    ListBoxTVContextMenu* mContextMenu = nullptr;
    std::shared_ptr<ListBoxTVDataSource> mDataSource;
    int mDefaultColumnAutoresizingStyle = 1;
    bool mEnableDrag = false;
    bool mEnableDragReorder = false;
    bool mHadVerticalScroller = false;
    bool mHasDynamicColumnWidths = false;
    bool mHeaderShown = true;
    bool mIgnoreReload = false;
    bool mIgnoreTileEvents = false;
    bool mInsideHeaderDrag = false;
    bool mMaintainColumnWidths = false;
    std::shared_ptr<ListCellTV> mPreviousCell;
    std::shared_ptr<ListCellTV> mDetachedCell;
    QTimer* mReloadTimer = nullptr;
    std::set<int> mSelectionCache;
    QPointer<ListBoxTV> mSelfRef;
    std::unique_ptr<NativeTableView> mTableView;
    QString mTextFont;
    int mTextSize = 0;
    bool mUseContextualClickEvent = false;
    int mLastIndex = 0;
    bool mHierarchical = false;
    int mDefaultRowHeight = 0;
    bool mDelayedHideScrollers = false;
    bool mDelayedHorScroller = false;
    bool mDelayedVerScroller = false;
    bool mHadOpenEvent = false;
    bool mDelayedColumnResizing = false;
    int mDelayedSelectionType = 0;
    bool mDelayedRequiresSelection = false;
    QString mDelayedColumnWidths;
    int mDelayedColumnCount = 0;
    QString mInitialValue;

    ListBoxTVModel* mModel = nullptr;
    ListDrawCellHandler* mCellHandler = nullptr;
    bool mAcceptTabs = false;
    bool mAutohidesScrollers = false;
    bool mHasHorizontalScroller = false;
    bool mHasVerticalScroller = false;
    int mFocusRingType = 0;
    int mClickedRow = -1;
    int mClickedColumn = -1;
    QStringList mRegisteredTypes;
    int mDropIndicatorRow = -1;
    bool mApplyingColumns = false;
    int mLastViewportWidth = -1;
};
