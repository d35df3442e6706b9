#include "widgets/effects/TranslucentCanvas.h"

#include "widgets/effects/MaterialBackdrop.h"
#include "widgets/effects/HiDpiPicture.h"

#include <QEvent>
#include <QResizeEvent>

namespace {

constexpr qint64 kBlendingWithinWindow = 1;

} // namespace

TranslucentCanvas::TranslucentCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

bool TranslucentCanvas::available() {
    return true;
}

void TranslucentCanvas::setMaterial(qint64 material) {
    mMaterial = material;
    if (m_view) {
        m_view->setMaterial(material);
    }
}

void TranslucentCanvas::setState(qint64 state) {
    if (m_view) {
        m_view->setState(state);
    }
    mState = state;
}

MaterialBackdrop* TranslucentCanvas::backdrop() const {
    return m_view;
}

qint64 TranslucentCanvas::blending() const {
    return m_view ? m_view->blendingMode() : 0;
}

void TranslucentCanvas::setBlending(qint64 blending) {
    if (m_view) {
        m_view->setBlendingMode(blending);
        // Blending within the window needs the canvas to let the window's content show through.
        setAttribute(Qt::WA_OpaquePaintEvent, blending != kBlendingWithinWindow);
    }
    mBlending = blending;
}

void TranslucentCanvas::setMaskImage(const HiDpiPicture& mask) {
    if (m_view && mask.isValid()) {
        m_view->setMaskImage(mask);
    }
}

void TranslucentCanvas::Event_Open() {
    if (m_opened) {
        return;
    }
    m_opened = true;
    m_view = new MaterialBackdrop(this);
    m_view->setGeometry(0, 0, width(), height());
    m_view->lower();
    m_view->show();
    setMaterial(mMaterial);
    setBlending(mBlending);
    setState(mState);
    emit Open(this);
}

void TranslucentCanvas::fillWindow() {
    if (!available()) {
        return;
    }
    QWidget* top = window();
    if (top != this && !m_fillsWindow) {
        m_fillsWindow = true;
        top->installEventFilter(this);
    }
    setGeometry(0, 0, top->width(), top->height());
    setVisible(true);
}

bool TranslucentCanvas::Transparent() const {
    return !testAttribute(Qt::WA_OpaquePaintEvent);
}

bool TranslucentCanvas::EraseBackground() const {
    return !testAttribute(Qt::WA_OpaquePaintEvent);
}

void TranslucentCanvas::resizeEvent(QResizeEvent* event) {
    if (m_view) {
        m_view->setGeometry(0, 0, event->size().width(), event->size().height());
    }
    QWidget::resizeEvent(event);
}

void TranslucentCanvas::showEvent(QShowEvent* event) {
    Event_Open();
    QWidget::showEvent(event);
}

bool TranslucentCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (m_fillsWindow && watched == window() && event->type() == QEvent::Resize) {
        setGeometry(0, 0, window()->width(), window()->height());
    }
    return QWidget::eventFilter(watched, event);
}
