#include "widgets/lists/ListKeys.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

QModelIndex homeEndTarget(const QAbstractItemView& view, bool toEnd) {
    const int rows = view.model()->rowCount();
    if (rows == 0) {
        return {};
    }
    const QModelIndex current = view.currentIndex();
    return view.model()->index(toEnd ? rows - 1 : 0, current.isValid() ? current.column() : 0);
}

int rowToChooseAfterMove(const QAbstractItemView& view, int key, bool somethingChosen) {
    static const QList<int> kMoves = {Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                                      Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    if (somethingChosen || !kMoves.contains(key) || view.selectionMode() == QAbstractItemView::NoSelection ||
        view.model()->rowCount() == 0) {
        return -1;
    }
    const QModelIndex current = view.currentIndex();
    return current.isValid() ? current.row() : 0;
}

void drawFocusFrame(QAbstractItemView& view) {
    if (!view.hasFocus()) {
        return;
    }
    QPainter painter(view.viewport());
    painter.setPen(QPen(view.palette().color(QPalette::Active, QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(view.viewport()->rect()).adjusted(1, 1, -1, -1));
}

bool leaveOnControlTab(QAbstractItemView& view, QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tab || !(event->modifiers() & Qt::ControlModifier)) {
        return false;
    }
    event->accept();
    // A plain Tab moves the focus along the window's chain; the view itself takes none.
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    QKeyEvent plain(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &plain);
    return true;
}
