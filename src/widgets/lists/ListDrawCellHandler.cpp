#include "widgets/lists/ListDrawCellHandler.h"

#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/ListCellTV.h"
#include "widgets/lists/ListColumnTV.h"

#include <QApplication>
#include <QPainter>

#include <cmath>
#include <exception>

namespace {

constexpr int pictureLeft = 3;
constexpr int pictureGap = 6;

} // namespace

ListDrawCellHandler::ListDrawCellHandler(QPointer<ListBoxTV> owner, QObject* parent)
    : QStyledItemDelegate(parent), mOwner(std::move(owner)) {}

int ListDrawCellHandler::textOffset(const ListCellTV& cell) {
    int offset = cell.Indentation;
    if (!cell.nsImage.isNull()) {
        const double width = cell.nsImage.deviceIndependentSize().width();
        offset = static_cast<int>(std::trunc(width + offset + pictureGap));
    }
    return offset;
}

int ListDrawCellHandler::pictureTop(const QRect& frame, double pictureHeight) {
    const int free = static_cast<int>(std::trunc(frame.height() - pictureHeight));
    return frame.y() + free / 2;
}

QRect ListDrawCellHandler::titleRectForBounds(const QRect& bounds) const {
    if (!cell) {
        return bounds;
    }
    const int offset = textOffset(*cell);
    return QRect(bounds.x() + offset, bounds.y(), bounds.width() - offset, bounds.height());
}

bool ListDrawCellHandler::drawWithFrame(QPainter* painter, const QStyleOptionViewItem& option, QWidget* view) const {
    if (!cell || !mOwner) {
        return true;
    }
    const QRect frame = option.rect;
    const QRect textRect = titleRectForBounds(frame);
    const int row = cell->_internalUse ? cell->_internalUse->first : -1;
    const int column = cell->_internalUse ? cell->_internalUse->second : -1;

    if (!mOwner->_cellBackgroundPaint(painter, row, column, QRectF(textRect), view) &&
        option.backgroundBrush.style() != Qt::NoBrush) {
        painter->fillRect(frame, option.backgroundBrush);
    }
    if (!cell->nsImage.isNull()) {
        const QSizeF size = cell->nsImage.deviceIndependentSize();
        // Drawn at its own size, neither moved by the indentation nor clipped to the cell.
        painter->save();
        painter->setClipping(false);
        painter->drawPixmap(
            QRectF(frame.x() + pictureLeft, pictureTop(frame, size.height()), size.width(), size.height()),
            cell->nsImage, QRectF());
        painter->restore();
    }
    if (!mOwner->_cellTextPaint(painter, row, column, 0, 0, QRectF(textRect), view)) {
        const QFontMetrics metrics(option.font);
        const QString text = metrics.elidedText(option.text, Qt::ElideRight, std::max(0, textRect.width() - 4));
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(textRect.adjusted(2, 0, -2, 0), static_cast<int>(option.displayAlignment), text);
        painter->restore();
    }
    return true;
}

void ListDrawCellHandler::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!mOwner) {
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QWidget* view = const_cast<QWidget*>(opt.widget);
    QStyle* style = view ? view->style() : QApplication::style();
    try {
        ListColumnTV& column = mOwner->Column(index.column());
        const bool checkBox = column.EffectiveType(index.row()) == ListCellTV::CheckBoxType;

        QStyleOptionViewItem highlight = opt;
        highlight.backgroundBrush = Qt::NoBrush;
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &highlight, painter, view);

        opt.backgroundBrush = Qt::NoBrush;
        mOwner->Event_willDisplayCell(opt, column, index.row());
        if (checkBox) {
            opt.state &= ~QStyle::State_Selected;
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
            return;
        }
        drawWithFrame(painter, opt, view);
    } catch (const std::exception&) {
        // A cell that vanished from the data source since the last reload is drawn empty.
    }
}

void ListDrawCellHandler::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    if (mOwner) {
        try {
            const auto data = mOwner->_cell(index.row(), index.column(), false);
            const int offset = textOffset(*data);
            editor->setGeometry(option.rect.adjusted(offset, 0, 0, 0));
        } catch (const std::exception&) {
        }
    }
}
