#include "widgets/lists/ScrollingListbox.h"

#include "widgets/lists/XScrollView.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

ScrollingListbox::ScrollingListbox(QWidget* parent) : Listbox(parent) {}

QSize ScrollingListbox::documentSize() const {
    int columnsWidth = 0;
    for (int column = 0; column < ColumnCount(); ++column) {
        columnsWidth += ColumnWidthActual(column);
    }
    // From the geometry alone: the viewport may not be laid out yet when rows are loaded.
    const int chrome = height() - contentsRect().height() + HeaderHeight();
    return QSize(std::max(width(), columnsWidth), chrome + ListCount() * RowHeight());
}

int ScrollingListbox::rowTextWidth() const {
    const bool barShown = myScrollView && !myScrollView->isHidden();
    return viewport()->width() - (barShown ? myScrollView->width() : 0);
}

void ScrollingListbox::doRefresh() {
    // Callers may refresh before the list has opened; there is no host to size yet.
    if (!myScrollView) {
        return;
    }
    const QSize size = documentSize();
    myScrollView->SetDocumentSize(size.width(), size.height());
}

void ScrollingListbox::handleOpen() {
    if (!myScrollView) {
        myScrollView = new XScrollView(*this);
        doRefresh();
    }
    Listbox::handleOpen();
}

void ScrollingListbox::handleChange() {
    doRefresh();
    Listbox::handleChange();
}

void ScrollingListbox::wheelEvent(QWheelEvent* event) {
    if (!myScrollView) {
        Listbox::wheelEvent(event);
        return;
    }
    QCoreApplication::sendEvent(myScrollView->verticalScrollBar(), event);
    event->accept();
}
