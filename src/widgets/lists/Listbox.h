#pragma once

// Listbox: the plain list box of the application (the schedules list, and the base of
// ScrollingListbox). Text cells in rows and columns; the owner may paint rows itself.
//
// Settings (Q_PROPERTY, applied by name): ColumnCount, ColumnWidths (width expressions, see
//   ColumnWidthMath: "*,0,0"), DefaultRowHeight, HasHeader, HasBorder, HasVerticalScrollbar,
//   HasHorizontalScrollbar, AllowAutoHideScrollbars, RowSelectionType (0 single, 1 multiple),
//   RequiresSelection, AllowExpandableRows, AllowResizableColumns, AllowRowDragging,
//   AllowRowReordering, DropIndicatorVisible, AllowFocusRing, HeadingIndex (-1 none),
//   GridLinesHorizontalStyle, GridLinesVerticalStyle, InitialValue (tab-separated lines),
//   FontName/TextFont ("System" = the system font), FontSize/TextSize (0 = default), ListIndex,
//   ScrollPosition (first visible row), ScrollPositionX (pixels), ListCount (read only).
// footerHeight: the strip along the bottom edge that controls laid over the list (a + / - footer)
//   cover; the rows and the list's scroll bar end above it, so the last row can be scrolled into sight.
// Operations: open() (once the owner's controls exist; emits Open), DeleteAllRows(), AddRow(text),
//   AddRow(cells), RemoveRow(row), LastIndex(), ListCount(), Cell/setCell, CellCheck/setCellCheck,
//   CellTag/setCellTag, CellHelpTag/setCellHelpTag (the cell's tool tip), RowTag/setRowTag, Selected/setSelected,
//   SelCount(), ListIndex/setListIndex, HeaderType/setHeaderType (1 sortable, -1 not sortable), AcceptFileDrop(types),
//   RowHeight(), HeaderHeight(), ColumnWidthActual(col), verticalScrollOffset/setVerticalScrollOffset (pixels, for a
//   list that scrolls per pixel).
// Signals: Open(), Change() (selection changed), DropObject(item, action), KeyUp(key).
// Keys: Home and End go to the first and the last row (ListKeys); an arrow key selects the current row when
//   none is selected, the only row too. Row actions (setRowActions) run on the selected row by their keys.
// Focus: a list that has the keyboard focus shows a frame inside its edge, an empty one too.
// Screen readers meet the list as a list of its rows (RowListAccessible), named by accessibleName.
// Hooks (std::function, unset = false):
//   CellClick(row, col, x, y) -> true consumes the click (x, y relative to the cell)
//   CellTextPaint(g, row, col, x, y) -> true skips the list's own text; g is translated to the
//     cell's top-left corner and clipped to it, (x, y) is where the text would start (baseline);
//     ColumnWidthActual(col) and RowHeight() give the cell's size
//   CellBackgroundPaint(g, row, col) -> true skips the list's own background
//   SortColumn(col) -> true prevents the sort of a heading click
//   RowText(row) -> what a screen reader reads for the row (empty: its cells)
// Rows or columns out of range throw std::out_of_range.

#include "widgets/lists/DragItem.h"
#include "widgets/lists/RowListAccessible.h"

#include <QHash>
#include <QStringList>
#include <QTableWidget>
#include <QVariant>

#include <functional>

class Listbox : public QTableWidget, public RowActionSource {
    Q_OBJECT
    Q_PROPERTY(int ColumnCount READ ColumnCount WRITE setColumnCount)
    Q_PROPERTY(QString ColumnWidths READ ColumnWidths WRITE setColumnWidths)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE setDefaultRowHeight)
    Q_PROPERTY(bool HasHeader READ HasHeader WRITE setHasHeader)
    Q_PROPERTY(bool HasBorder READ HasBorder WRITE setHasBorder)
    Q_PROPERTY(bool HasVerticalScrollbar READ HasVerticalScrollbar WRITE setHasVerticalScrollbar)
    Q_PROPERTY(bool HasHorizontalScrollbar READ HasHorizontalScrollbar WRITE setHasHorizontalScrollbar)
    Q_PROPERTY(bool AllowAutoHideScrollbars READ AllowAutoHideScrollbars WRITE setAllowAutoHideScrollbars)
    Q_PROPERTY(int RowSelectionType READ RowSelectionType WRITE setRowSelectionType)
    Q_PROPERTY(bool RequiresSelection READ RequiresSelection WRITE setRequiresSelection)
    Q_PROPERTY(bool AllowExpandableRows READ AllowExpandableRows WRITE setAllowExpandableRows)
    Q_PROPERTY(bool AllowResizableColumns READ AllowResizableColumns WRITE setAllowResizableColumns)
    Q_PROPERTY(bool AllowRowDragging READ AllowRowDragging WRITE setAllowRowDragging)
    Q_PROPERTY(bool AllowRowReordering READ AllowRowReordering WRITE setAllowRowReordering)
    Q_PROPERTY(bool DropIndicatorVisible READ DropIndicatorVisible WRITE setDropIndicatorVisible)
    Q_PROPERTY(bool AllowFocusRing READ AllowFocusRing WRITE setAllowFocusRing)
    Q_PROPERTY(int HeadingIndex READ HeadingIndex WRITE setHeadingIndex)
    Q_PROPERTY(int GridLinesHorizontalStyle READ GridLinesHorizontalStyle WRITE setGridLinesHorizontalStyle)
    Q_PROPERTY(int GridLinesVerticalStyle READ GridLinesVerticalStyle WRITE setGridLinesVerticalStyle)
    Q_PROPERTY(QString InitialValue READ InitialValue WRITE setInitialValue)
    Q_PROPERTY(QString FontName READ FontName WRITE setFontName)
    Q_PROPERTY(int FontSize READ FontSize WRITE setFontSize)
    Q_PROPERTY(QString TextFont READ FontName WRITE setFontName)
    Q_PROPERTY(int TextSize READ FontSize WRITE setFontSize)
    Q_PROPERTY(int ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(int ScrollPosition READ ScrollPosition WRITE setScrollPosition)
    Q_PROPERTY(int ScrollPositionX READ ScrollPositionX WRITE setScrollPositionX)
    Q_PROPERTY(int ListCount READ ListCount)

public:
    explicit Listbox(QWidget* parent = nullptr);

    void open();
    bool isOpen() const { return m_open; }

    int ColumnCount() const { return columnCount(); }
    void setColumnCount(int count);
    QString ColumnWidths() const { return m_columnWidths; }
    void setColumnWidths(const QString& widths);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int height);
    bool HasHeader() const { return m_hasHeader; }
    void setHasHeader(bool value);
    bool HasBorder() const { return m_hasBorder; }
    void setHasBorder(bool value);
    bool HasVerticalScrollbar() const { return m_hasVerticalScrollbar; }
    void setHasVerticalScrollbar(bool value);
    bool HasHorizontalScrollbar() const { return m_hasHorizontalScrollbar; }
    void setHasHorizontalScrollbar(bool value);
    bool AllowAutoHideScrollbars() const { return m_autoHideScrollbars; }
    void setAllowAutoHideScrollbars(bool value);
    int RowSelectionType() const { return m_rowSelectionType; }
    void setRowSelectionType(int type);
    bool RequiresSelection() const { return m_requiresSelection; }
    void setRequiresSelection(bool value) { m_requiresSelection = value; }
    bool AllowExpandableRows() const { return m_allowExpandableRows; }
    void setAllowExpandableRows(bool value) { m_allowExpandableRows = value; }
    bool AllowResizableColumns() const { return m_allowResizableColumns; }
    void setAllowResizableColumns(bool value);
    bool AllowRowDragging() const { return m_allowRowDragging; }
    void setAllowRowDragging(bool value) { m_allowRowDragging = value; }
    bool AllowRowReordering() const { return m_allowRowReordering; }
    void setAllowRowReordering(bool value) { m_allowRowReordering = value; }
    bool DropIndicatorVisible() const { return showDropIndicator(); }
    void setDropIndicatorVisible(bool value) { setDropIndicatorShown(value); }
    bool AllowFocusRing() const { return m_allowFocusRing; }
    void setAllowFocusRing(bool value) { m_allowFocusRing = value; }
    int HeadingIndex() const { return m_headingIndex; }
    void setHeadingIndex(int column);
    int GridLinesHorizontalStyle() const { return m_gridHorizontal; }
    void setGridLinesHorizontalStyle(int style);
    int GridLinesVerticalStyle() const { return m_gridVertical; }
    void setGridLinesVerticalStyle(int style);
    QString InitialValue() const { return m_initialValue; }
    void setInitialValue(const QString& value) { m_initialValue = value; }
    QString FontName() const { return m_fontName; }
    void setFontName(const QString& name);
    int FontSize() const { return m_fontSize; }
    void setFontSize(int size);
    int footerHeight() const { return m_footerHeight; }
    void setFooterHeight(int height);

    void DeleteAllRows();
    void AddRow(const QString& text);
    void AddRow(const QStringList& cells);
    void RemoveRow(int row);
    int LastIndex() const { return m_lastIndex; }
    int ListCount() const { return rowCount(); }
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    bool CellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool value);
    QVariant CellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant& tag);
    QString CellHelpTag(int row, int column) const;
    void setCellHelpTag(int row, int column, const QString& text);
    QVariant RowTag(int row) const;
    void setRowTag(int row, const QVariant& tag);

    bool Selected(int row) const;
    void setSelected(int row, bool value);
    int SelCount() const;
    int ListIndex() const;
    void setListIndex(int row);

    int HeaderType(int column) const { return m_headerTypes.value(column, 0); }
    void setHeaderType(int column, int type) { m_headerTypes.insert(column, type); }
    void AcceptFileDrop(const QString& fileTypes);

    int RowHeight() const;
    int HeaderHeight() const;
    int ColumnWidthActual(int column) const;
    int ScrollPosition() const;
    void setScrollPosition(int row);
    int ScrollPositionX() const;
    void setScrollPositionX(int x);
    int verticalScrollOffset() const;
    void setVerticalScrollOffset(int y);

    // Whether a file matches the types given to AcceptFileDrop: entries separated by ";", each a
    // MIME type ("application/x-desktop"), a suffix pattern ("*.desktop") or "*" for any file.
    static bool fileMatchesTypes(const QString& path, const QStringList& types);

    // Something a row offers besides being selected: named for screen readers, run by any of its keys
    // (without modifiers) on the selected row, or on the current row when none is selected.
    struct RowAction {
        QString name;
        QList<int> keys;
        std::function<void(int row)> run;
    };
    void setRowActions(QList<RowAction> actions) { m_rowActions = std::move(actions); }
    QStringList rowActionNames(int row) const override;
    QString rowText(int row) const override { return RowText ? RowText(row) : QString(); }
    void runRowAction(int row, const QString& name) override;

    std::function<bool(int row, int column, int x, int y)> CellClick;
    std::function<bool(QPainter& g, int row, int column, int x, int y)> CellTextPaint;
    std::function<bool(int column)> SortColumn;
    std::function<bool(QPainter& g, int row, int column)> CellBackgroundPaint;
    // What a screen reader reads for a row whose painting shows more than its cells; unset or empty: the cells.
    std::function<QString(int row)> RowText;

signals:
    void Open();
    void Change();
    void DropObject(DragItem item, int action);
    void KeyUp(QString key);

protected:
    // The list's own open and selection-change handling; subclasses add theirs and then raise.
    virtual void handleOpen();
    virtual void handleChange();

    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTableWidgetItem& itemAt(int row, int column) const;
    void checkRow(int row) const;
    void applyColumnWidths();
    void applyScrollBarPolicies();
    void applyFont();
    void onHeaderClicked(int column);
    void sortByHeading(int column, Qt::SortOrder order);
    QStringList acceptedFiles(const QMimeData* mimeData) const;

    bool m_open = false;
    QString m_columnWidths;
    int m_defaultRowHeight = 0;
    bool m_hasHeader = false;
    bool m_hasBorder = true;
    bool m_hasVerticalScrollbar = true;
    bool m_hasHorizontalScrollbar = false;
    bool m_autoHideScrollbars = true;
    int m_rowSelectionType = 0;
    bool m_requiresSelection = false;
    bool m_allowExpandableRows = false;
    bool m_allowResizableColumns = false;
    bool m_allowRowDragging = false;
    bool m_allowRowReordering = false;
    bool m_allowFocusRing = true;
    int m_headingIndex = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_gridHorizontal = 0;
    int m_gridVertical = 0;
    QString m_initialValue;
    QString m_fontName = QStringLiteral("System");
    int m_fontSize = 0;
    int m_footerHeight = 0;
    int m_lastIndex = -1;
    QHash<int, int> m_headerTypes;
    QStringList m_dropFileTypes;
    bool m_acceptsFiles = false;
    QList<RowAction> m_rowActions;
};
