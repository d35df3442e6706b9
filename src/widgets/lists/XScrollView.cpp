#include "widgets/lists/XScrollView.h"

#include "widgets/lists/Listbox.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

XScrollView::XScrollView(Listbox& listbox) : QAbstractScrollArea(&listbox), m_scrolledControl(&listbox) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &XScrollView::DoBoundsChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &XScrollView::DoBoundsChanged);
    // Whole rows cannot end the scroll flush above the footer at every height: the rows go by pixels.
    listbox.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(listbox.verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    listbox.installEventFilter(this);
    m_documentSize = listbox.size();
    followList();
}

QPoint XScrollView::visibleOrigin() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void XScrollView::SetDocumentSize(int width, int height) {
    m_documentSize = QSize(width, height);
    updateRange();
}

void XScrollView::DoBoundsChanged() {
    if (!m_scrolledControl) {
        return;
    }
    const QPoint origin = visibleOrigin();
    m_scrolledControl->setVerticalScrollOffset(origin.y());
    m_scrolledControl->setScrollPositionX(origin.x());
}

// The host lies over the right edge of the list, as wide as its scroll bar and down to the footer, so
// that the rest of the list keeps its own mouse handling.
void XScrollView::followList() {
    if (!m_scrolledControl) {
        return;
    }
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int bottom = m_scrolledControl->height() - m_scrolledControl->footerHeight();
    setGeometry(m_scrolledControl->width() - barWidth, 0, barWidth, bottom);
    updateRange();
}

void XScrollView::updateRange() {
    const int visibleHeight = m_scrolledControl ? m_scrolledControl->height() : height();
    const int visibleWidth = m_scrolledControl ? m_scrolledControl->width() : width();
    const int rowHeight = m_scrolledControl ? std::max(1, m_scrolledControl->RowHeight()) : 1;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, m_documentSize.height() - visibleHeight));
    vertical->setPageStep(std::max(1, visibleHeight));
    vertical->setSingleStep(std::max(1, rowHeight / 3));
    horizontalScrollBar()->setRange(0, std::max(0, m_documentSize.width() - visibleWidth));
    setVisible(vertical->maximum() > 0);
    raise();
}

bool XScrollView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange) {
        // While the list is destroyed it still sends events (it hides first), as the QWidget it has become by
        // then: that is no list to follow, nor one to compare through the pointer typed as a list.
        if (auto* list = qobject_cast<Listbox*>(watched); list != nullptr && list == m_scrolledControl) {
            followList();
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
