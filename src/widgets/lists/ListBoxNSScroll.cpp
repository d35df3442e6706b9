#include "widgets/lists/ListBoxNSScroll.h"

#include "widgets/lists/XScrollView.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

ListBoxNSScroll::ListBoxNSScroll(QWidget* parent) : Listbox(parent) {}

QSize ListBoxNSScroll::documentSizeFor(int extraHeight) const {
    int columnsWidth = 0;
    for (int column = 0; column < ColumnCount(); ++column) {
        columnsWidth += ColumnWidthActual(column);
    }
    return QSize(std::max(width(), columnsWidth), extraHeight + (ListCount() + 1) * RowHeight());
}

void ListBoxNSScroll::doRefresh() {
    // Callers may refresh before the list has opened; there is no host to size yet.
    if (!myScrollView) {
        return;
    }
    const QSize size = documentSizeFor(0);
    myScrollView->SetDocumentSize(size.width(), size.height());
}

void ListBoxNSScroll::handleOpen() {
    if (!myScrollView) {
        myScrollView = new XScrollView(*this);
        const QSize size = documentSizeFor(HeaderHeight());
        myScrollView->SetDocumentSize(size.width(), size.height());
    }
    Listbox::handleOpen();
}

void ListBoxNSScroll::handleChange() {
    doRefresh();
    Listbox::handleChange();
}

void ListBoxNSScroll::wheelEvent(QWheelEvent* event) {
    if (!myScrollView) {
        Listbox::wheelEvent(event);
        return;
    }
    QCoreApplication::sendEvent(myScrollView->verticalScrollBar(), event);
    event->accept();
}
