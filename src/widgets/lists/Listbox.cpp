#include "widgets/lists/Listbox.h"

#include "widgets/lists/ColumnWidthMath.h"
#include "widgets/lists/ListKeys.h"
#include "widgets/lists/ListRowComparator.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QUrl>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

constexpr int CheckRole = RowListAccessible::kRowCheckedRole;
constexpr int CellTagRole = Qt::UserRole + 2;
constexpr int RowTagRole = Qt::UserRole + 3;
constexpr int textInset = 4;

// Draws a cell the way the list box does, unless its owner paints the background or the text.
class ListboxCellPainter : public QStyledItemDelegate {
public:
    explicit ListboxCellPainter(Listbox& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const int row = index.row();
        const int column = index.column();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();

        if (!askOwner(painter, opt.rect, [&](QPainter& g) {
                return m_list.CellBackgroundPaint && m_list.CellBackgroundPaint(g, row, column);
            })) {
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
        }
        const QFontMetrics metrics(opt.font);
        const int x = textInset;
        const int y = (opt.rect.height() + metrics.ascent() - metrics.descent()) / 2;
        if (!askOwner(painter, opt.rect, [&](QPainter& g) {
                return m_list.CellTextPaint && m_list.CellTextPaint(g, row, column, x, y);
            })) {
            const QRect textRect = opt.rect.adjusted(textInset, 0, -textInset, 0);
            const QString text = metrics.elidedText(opt.text, Qt::ElideRight, textRect.width());
            const QPalette::ColorRole role =
                (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
            style->drawItemText(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter, opt.palette, true, text, role);
        }
    }

private:
    template <typename Ask> static bool askOwner(QPainter* painter, const QRect& cell, Ask ask) {
        painter->save();
        painter->translate(cell.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), cell.size()));
        const bool handled = ask(*painter);
        painter->restore();
        return handled;
    }

    Listbox& m_list;
};

int dragAction(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction:
        return 1;
    case Qt::MoveAction:
        return 2;
    case Qt::LinkAction:
        return 3;
    default:
        return 0;
    }
}

// The key text of a release, as the list box reports it: control keys as their character codes.
QString keyText(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Delete:
        return QString(QChar(127));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(13));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Tab:
        return QString(QChar(9));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    default:
        return event.text();
    }
}

} // namespace

Listbox::Listbox(QWidget* parent) : QTableWidget(parent) {
    RowListAccessible::install();
    QTableWidget::setColumnCount(1);
    setItemDelegate(new ListboxCellPainter(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control; the arrows move in it.
    setTabKeyNavigation(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSortIndicatorShown(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &Listbox::onHeaderClicked);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { handleChange(); });
    applyScrollBarPolicies();
}

void Listbox::open() {
    if (m_open) {
        return;
    }
    m_open = true;
    QString text = m_initialValue;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        AddRow(line.split(QLatin1Char('\t')));
    }
    applyColumnWidths();
    handleOpen();
}

void Listbox::handleOpen() {
    emit Open();
}

void Listbox::handleChange() {
    emit Change();
}

void Listbox::setColumnCount(int count) {
    QTableWidget::setColumnCount(std::max(1, count));
    applyColumnWidths();
}

void Listbox::setColumnWidths(const QString& widths) {
    m_columnWidths = widths;
    applyColumnWidths();
}

void Listbox::setDefaultRowHeight(int height) {
    m_defaultRowHeight = height;
    if (height > 0) {
        verticalHeader()->setMinimumSectionSize(std::min(height, verticalHeader()->minimumSectionSize()));
        verticalHeader()->setDefaultSectionSize(height);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    }
}

void Listbox::setHasHeader(bool value) {
    m_hasHeader = value;
    horizontalHeader()->setVisible(value);
}

void Listbox::setHasBorder(bool value) {
    m_hasBorder = value;
    setFrameShape(value ? QFrame::StyledPanel : QFrame::NoFrame);
}

void Listbox::setHasVerticalScrollbar(bool value) {
    m_hasVerticalScrollbar = value;
    applyScrollBarPolicies();
}

void Listbox::setHasHorizontalScrollbar(bool value) {
    m_hasHorizontalScrollbar = value;
    applyScrollBarPolicies();
}

void Listbox::setAllowAutoHideScrollbars(bool value) {
    m_autoHideScrollbars = value;
    applyScrollBarPolicies();
}

void Listbox::applyScrollBarPolicies() {
    const auto policy = [this](bool shown) {
        if (!shown) {
            return Qt::ScrollBarAlwaysOff;
        }
        return m_autoHideScrollbars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    };
    setVerticalScrollBarPolicy(policy(m_hasVerticalScrollbar));
    setHorizontalScrollBarPolicy(policy(m_hasHorizontalScrollbar));
}

void Listbox::setRowSelectionType(int type) {
    m_rowSelectionType = type;
    setSelectionMode(type == 0 ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

void Listbox::setAllowResizableColumns(bool value) {
    m_allowResizableColumns = value;
    horizontalHeader()->setSectionResizeMode(value ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void Listbox::setHeadingIndex(int column) {
    m_headingIndex = column;
    horizontalHeader()->setSortIndicatorShown(column >= 0);
    if (column >= 0) {
        horizontalHeader()->setSortIndicator(column, m_sortOrder);
    }
}

void Listbox::setGridLinesHorizontalStyle(int style) {
    m_gridHorizontal = style;
    setShowGrid(m_gridHorizontal > 0 || m_gridVertical > 0);
}

void Listbox::setGridLinesVerticalStyle(int style) {
    m_gridVertical = style;
    setShowGrid(m_gridHorizontal > 0 || m_gridVertical > 0);
}

void Listbox::setFontName(const QString& name) {
    m_fontName = name;
    applyFont();
}

void Listbox::setFontSize(int size) {
    m_fontSize = size;
    applyFont();
}

void Listbox::setFooterHeight(int height) {
    m_footerHeight = std::max(0, height);
    // The frame's box is the one margin that QTableView does not lay out again for its headers.
    setStyleSheet(m_footerHeight > 0 ? QStringLiteral("Listbox { padding-bottom: %1px; }").arg(m_footerHeight)
                                     : QString());
}

void Listbox::applyFont() {
    QFont font = QApplication::font(this);
    if (!m_fontName.isEmpty() && m_fontName.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0) {
        font.setFamily(m_fontName);
    }
    if (m_fontSize > 0) {
        font.setPointSize(m_fontSize);
    }
    setFont(font);
}

void Listbox::checkRow(int row) const {
    if (row < 0 || row >= rowCount()) {
        throw std::out_of_range("Listbox: row out of range");
    }
}

QTableWidgetItem& Listbox::itemAt(int row, int column) const {
    checkRow(row);
    if (column < 0 || column >= columnCount()) {
        throw std::out_of_range("Listbox: column out of range");
    }
    auto* self = const_cast<Listbox*>(this);
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        self->setItem(row, column, cell);
    }
    return *cell;
}

void Listbox::DeleteAllRows() {
    setRowCount(0);
    m_lastIndex = -1;
}

void Listbox::AddRow(const QString& text) {
    AddRow(QStringList{text});
}

void Listbox::AddRow(const QStringList& cells) {
    const int row = rowCount();
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column) {
        setItem(row, column, new QTableWidgetItem(column < cells.size() ? cells.at(column) : QString()));
    }
    m_lastIndex = row;
}

void Listbox::RemoveRow(int row) {
    checkRow(row);
    removeRow(row);
    m_lastIndex = std::min(m_lastIndex, rowCount() - 1);
}

QString Listbox::Cell(int row, int column) const {
    return itemAt(row, column).text();
}

void Listbox::setCell(int row, int column, const QString& text) {
    itemAt(row, column).setText(text);
}

bool Listbox::CellCheck(int row, int column) const {
    return itemAt(row, column).data(CheckRole).toBool();
}

void Listbox::setCellCheck(int row, int column, bool value) {
    itemAt(row, column).setData(CheckRole, value);
}

QVariant Listbox::CellTag(int row, int column) const {
    return itemAt(row, column).data(CellTagRole);
}

void Listbox::setCellTag(int row, int column, const QVariant& tag) {
    itemAt(row, column).setData(CellTagRole, tag);
}

QString Listbox::CellHelpTag(int row, int column) const {
    return itemAt(row, column).toolTip();
}

void Listbox::setCellHelpTag(int row, int column, const QString& text) {
    itemAt(row, column).setToolTip(text);
}

QVariant Listbox::RowTag(int row) const {
    return itemAt(row, 0).data(RowTagRole);
}

void Listbox::setRowTag(int row, const QVariant& tag) {
    itemAt(row, 0).setData(RowTagRole, tag);
}

bool Listbox::Selected(int row) const {
    checkRow(row);
    return selectionModel()->isRowSelected(row, QModelIndex());
}

void Listbox::setSelected(int row, bool value) {
    checkRow(row);
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->select(index, (value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                        QItemSelectionModel::Rows);
}

int Listbox::SelCount() const {
    return static_cast<int>(selectionModel()->selectedRows().size());
}

int Listbox::ListIndex() const {
    int first = -1;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first) {
            first = index.row();
        }
    }
    return first;
}

void Listbox::setListIndex(int row) {
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    selectionModel()->select(model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

void Listbox::AcceptFileDrop(const QString& fileTypes) {
    for (const QString& type : fileTypes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        m_dropFileTypes << type.trimmed();
    }
    m_acceptsFiles = true;
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

bool Listbox::fileMatchesTypes(const QString& path, const QStringList& types) {
    if (types.isEmpty()) {
        return true;
    }
    const QFileInfo info(path);
    for (const QString& type : types) {
        if (type == QLatin1String("*")) {
            return true;
        }
        if (type.startsWith(QLatin1String("*."))) {
            if (info.fileName().endsWith(type.mid(1), Qt::CaseInsensitive)) {
                return true;
            }
        } else if (type.contains(QLatin1Char('/'))) {
            if (QMimeDatabase().mimeTypeForFile(info).inherits(type)) {
                return true;
            }
        }
    }
    return false;
}

QStringList Listbox::acceptedFiles(const QMimeData* mimeData) const {
    QStringList files;
    if (!m_acceptsFiles || !mimeData) {
        return files;
    }
    for (const QUrl& url : mimeData->urls()) {
        if (url.isLocalFile() && fileMatchesTypes(url.toLocalFile(), m_dropFileTypes)) {
            files << url.toLocalFile();
        }
    }
    return files;
}

void Listbox::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void Listbox::dragMoveEvent(QDragMoveEvent* event) {
    if (acceptedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void Listbox::dropEvent(QDropEvent* event) {
    const QStringList files = acceptedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    std::vector<DragItem::Entry> entries;
    for (const QString& file : files) {
        entries.push_back({file, QString()});
    }
    event->acceptProposedAction();
    emit DropObject(DragItem(std::move(entries)), dragAction(event->dropAction()));
}

int Listbox::RowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

int Listbox::HeaderHeight() const {
    if (!m_hasHeader) {
        return 0;
    }
    return std::max(horizontalHeader()->height(), horizontalHeader()->sizeHint().height());
}

int Listbox::ColumnWidthActual(int column) const {
    if (column < 0 || column >= columnCount()) {
        throw std::out_of_range("Listbox: column out of range");
    }
    return isColumnHidden(column) ? 0 : columnWidth(column);
}

int Listbox::ScrollPosition() const {
    if (verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        return verticalScrollBar()->value();
    }
    return std::max(0, rowAt(0));
}

void Listbox::setScrollPosition(int row) {
    // Rows added in this pass of the event loop already count for the range.
    updateGeometries();
    const bool perItem = verticalScrollMode() == QAbstractItemView::ScrollPerItem;
    verticalScrollBar()->setValue(perItem ? row : row * RowHeight());
}

int Listbox::verticalScrollOffset() const {
    return verticalScrollBar()->value();
}

void Listbox::setVerticalScrollOffset(int y) {
    updateGeometries();
    verticalScrollBar()->setValue(y);
}

int Listbox::ScrollPositionX() const {
    return horizontalScrollBar()->value();
}

void Listbox::setScrollPositionX(int x) {
    horizontalScrollBar()->setValue(x);
}

void Listbox::applyColumnWidths() {
    const QStringList entries = m_columnWidths.split(QLatin1Char(','));
    std::vector<ColumnWidthMath::ColumnExpressions> expressions(static_cast<size_t>(columnCount()));
    for (int i = 0; i < columnCount() && i < entries.size(); ++i) {
        expressions[static_cast<size_t>(i)].width = entries.at(i);
    }
    const auto geometry = ColumnWidthMath::recalcColumnWidths(expressions, viewport()->width(), 0);
    for (int i = 0; i < columnCount(); ++i) {
        const auto& column = geometry[static_cast<size_t>(i)];
        const bool shown = column.shown && column.width > 0;
        setColumnHidden(i, !shown);
        if (shown) {
            setColumnWidth(i, column.width);
        }
    }
}

void Listbox::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    applyColumnWidths();
}

void Listbox::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (index.isValid() && CellClick) {
        const QRect cell = visualRect(index);
        if (CellClick(index.row(), index.column(), pos.x() - cell.x(), pos.y() - cell.y())) {
            event->accept();
            return;
        }
    }
    if (!index.isValid() && m_requiresSelection) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

QStringList Listbox::rowActionNames(int) const {
    QStringList names;
    for (const RowAction& action : m_rowActions) {
        names << action.name;
    }
    return names;
}

void Listbox::runRowAction(int row, const QString& name) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    for (const RowAction& action : m_rowActions) {
        if (action.name == name && action.run) {
            // As a click on the row would, the action selects the row it acts on.
            if (ListIndex() != row) {
                setListIndex(row);
            }
            action.run(row);
            return;
        }
    }
}

void Listbox::keyPressEvent(QKeyEvent* event) {
    if (leaveOnControlTab(*this, event)) {
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        for (const RowAction& action : std::as_const(m_rowActions)) {
            const int row = ListIndex() >= 0 ? ListIndex() : currentIndex().row();
            if (action.keys.contains(event->key()) && row >= 0 && row < rowCount()) {
                event->accept();
                if (!event->isAutoRepeat()) {
                    runRowAction(row, action.name);
                }
                return;
            }
        }
    }
    QTableWidget::keyPressEvent(event);
    if (const int row = rowToChooseAfterMove(*this, event->key(), ListIndex() >= 0); row >= 0) {
        setListIndex(row);
    }
}

void Listbox::paintEvent(QPaintEvent* event) {
    QTableWidget::paintEvent(event);
    drawFocusFrame(*this);
}

void Listbox::focusInEvent(QFocusEvent* event) {
    QTableWidget::focusInEvent(event);
    viewport()->update();
}

void Listbox::focusOutEvent(QFocusEvent* event) {
    QTableWidget::focusOutEvent(event);
    viewport()->update();
}

// Screen readers are told of rows: the table view's own notices count cells.
void Listbox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    RowListAccessible::currentRowChanged(this, current);
}

void Listbox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    RowListAccessible::selectionChanged(this, selected, deselected);
}

void Listbox::keyReleaseEvent(QKeyEvent* event) {
    QTableWidget::keyReleaseEvent(event);
    if (!event->isAutoRepeat()) {
        emit KeyUp(keyText(*event));
    }
}

QModelIndex Listbox::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const bool homeOrEnd = cursorAction == MoveHome || cursorAction == MoveEnd;
    const QModelIndex row = homeOrEnd ? homeEndTarget(*this, cursorAction == MoveEnd) : QModelIndex();
    return row.isValid() ? row : QTableWidget::moveCursor(cursorAction, modifiers);
}

void Listbox::onHeaderClicked(int column) {
    if (HeaderType(column) == -1) {
        return;
    }
    if (SortColumn && SortColumn(column)) {
        return;
    }
    const Qt::SortOrder order =
        (column == m_headingIndex && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortOrder = order;
    setHeadingIndex(column);
    sortByHeading(column, order);
}

void Listbox::sortByHeading(int column, Qt::SortOrder order) {
    const int rows = rowCount();
    const int columns = columnCount();
    std::vector<std::vector<QTableWidgetItem*>> taken(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c) {
            QTableWidgetItem* cell = takeItem(row, c);
            taken[static_cast<size_t>(row)].push_back(cell ? cell : new QTableWidgetItem);
        }
    }
    std::vector<int> order_(static_cast<size_t>(rows));
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int result = ListRowComparator::compareTexts(taken[static_cast<size_t>(a)][column]->text(),
                                                           taken[static_cast<size_t>(b)][column]->text());
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    });
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c) {
            setItem(row, c, taken[static_cast<size_t>(order_[static_cast<size_t>(row)])][static_cast<size_t>(c)]);
        }
    }
}
