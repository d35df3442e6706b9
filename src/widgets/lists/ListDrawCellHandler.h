#pragma once

// ListDrawCellHandler: draws the cells of a ListBoxTV. Per cell: the row highlight, then the
// preparation of the control (font, WillDisplayCell, colours, alignment), then for a check-box cell
// the style's check box, for a text cell: the background colour over the whole cell (unless the
// owner's CellBackgroundPaint answers true), the picture 3 pixels from the left edge and centred
// vertically, and the text in the text rectangle (unless CellTextPaint answers true).
//   cell                      - the data of the text cell drawn next
//   titleRectForBounds(rect)  - the text rectangle: right of the picture (width + 6) and indentation
//   drawWithFrame(...)        - draws one text cell

#include <QPointer>
#include <QStyledItemDelegate>

#include <memory>

class ListBoxTV;
class ListCellTV;

class ListDrawCellHandler : public QStyledItemDelegate {
    Q_OBJECT
public:
    ListDrawCellHandler(QPointer<ListBoxTV> owner, QObject* parent);

    std::shared_ptr<ListCellTV> cell;

    QRect titleRectForBounds(const QRect& bounds) const;
    static int textOffset(const ListCellTV& cell);
    static int pictureTop(const QRect& frame, double pictureHeight);
    bool drawWithFrame(QPainter* painter, const QStyleOptionViewItem& option, QWidget* view) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    QPointer<ListBoxTV> mOwner;
};
