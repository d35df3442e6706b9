#include "widgets/lists/PlusMinusControl.h"

#include "widgets/lists/Appearance.h"

#include <QEvent>
#include <QLineF>
#include <QPainter>

namespace {

constexpr int buttonSize = 26;
constexpr int minusLeft = 28;
constexpr double halfSign = 8.0;

QWidget* makeCanvas(QWidget* parent, int left) {
    auto* canvas = new QWidget(parent);
    canvas->setGeometry(left, 0, buttonSize, buttonSize);
    canvas->setFocusPolicy(Qt::NoFocus);
    canvas->setAutoFillBackground(false);
    return canvas;
}

} // namespace

PlusMinusControl::PlusMinusControl(QWidget* parent) : QWidget(parent) {
    resize(minusLeft + buttonSize, buttonSize);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    m_canvasPlus = makeCanvas(this, 0);
    m_canvasMinus = makeCanvas(this, minusLeft);
    m_canvasPlus->installEventFilter(this);
    m_canvasMinus->installEventFilter(this);
}

void PlusMinusControl::setTransparent(bool value) {
    m_transparent = value;
    update();
}

void PlusMinusControl::setAllowFocus(bool value) {
    m_allowFocus = value;
    setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

void PlusMinusControl::setHasBackgroundColor(bool value) {
    m_hasBackgroundColor = value;
    update();
}

void PlusMinusControl::setBackgroundColor(const QColor& value) {
    m_backgroundColor = value;
    update();
}

QColor PlusMinusControl::signColor(bool enabled, bool dark) {
    if (!dark) {
        return QColor(0x24, 0x23, 0x24);
    }
    return enabled ? QColor(0xBA, 0xB9, 0xBC) : QColor(0x5B, 0x5A, 0x5B);
}

void PlusMinusControl::open() {
    emit Open();
}

void PlusMinusControl::paintEvent(QPaintEvent*) {
    if (m_transparent || !m_hasBackgroundColor) {
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
}

void PlusMinusControl::paintSign(QWidget* canvas, bool plus) {
    const bool enabled = plus ? m_plusEnabled : m_minusEnabled;
    const bool hovered = plus ? m_overPlus : m_overMinus;
    QPainter painter(canvas);
    painter.setPen(signColor(enabled, isDarkAppearance(canvas->palette())));
    painter.setOpacity(hovered ? 0.5 : 1.0);
    const double cx = canvas->width() * 0.5;
    const double cy = canvas->height() * 0.5;
    if (plus) {
        painter.drawLine(QLineF(cx, cy - halfSign, cx, cy + halfSign));
    }
    painter.drawLine(QLineF(cx - halfSign, cy, cx + halfSign, cy));
}

bool PlusMinusControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_canvasPlus && watched != m_canvasMinus) {
        return QWidget::eventFilter(watched, event);
    }
    const bool plus = watched == m_canvasPlus;
    auto* canvas = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Paint:
        paintSign(canvas, plus);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Each press of an enabled half counts, the second press of a double click included. Filters see
        // the presses of a disabled widget too; a disabled pair takes none.
        if (canvas->isEnabled() && (plus ? m_plusEnabled : m_minusEnabled)) {
            canvas->update();
            if (plus) {
                emit PlusClicked();
            } else {
                emit MinusClicked();
            }
        }
        return true;
    case QEvent::Enter:
    case QEvent::Leave:
        (plus ? m_overPlus : m_overMinus) = event->type() == QEvent::Enter;
        canvas->update();
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
