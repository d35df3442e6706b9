#include "widgets/lists/PlusMinusControl.h"

#include "widgets/lists/Appearance.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineF>
#include <QPainter>

namespace {

constexpr int buttonSize = 26;
constexpr int minusLeft = 28;
constexpr double halfSign = 8.0;

// A half is a button to the keyboard and to screen readers (role, name, press action); the pair's
// filter paints it and takes its mouse presses.
class SignButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent*) override {}
};

QWidget* makeCanvas(QWidget* parent, int left, const QString& name) {
    auto* canvas = new SignButton(parent);
    canvas->setAccessibleName(name);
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
    m_canvasPlus = makeCanvas(this, 0, QStringLiteral("Add"));
    m_canvasMinus = makeCanvas(this, minusLeft, QStringLiteral("Remove"));
    m_canvasPlus->installEventFilter(this);
    m_canvasMinus->installEventFilter(this);
    // A screen reader's press comes as a click.
    connect(static_cast<QAbstractButton*>(m_canvasPlus), &QAbstractButton::clicked, this, [this] { press(true); });
    connect(static_cast<QAbstractButton*>(m_canvasMinus), &QAbstractButton::clicked, this, [this] { press(false); });
}

void PlusMinusControl::setAllowTabs(bool value) {
    m_allowTabs = value;
    // Each half is a tab stop of its own, so that the keyboard reaches both.
    m_canvasPlus->setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
    m_canvasMinus->setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

// A minus with nothing to remove is no tab stop, and screen readers read it as disabled; Qt passes on its
// focus. (The plus is switched off only until its page opens.)
void PlusMinusControl::setMinusEnabled(bool value) {
    m_minusEnabled = value;
    m_canvasMinus->setEnabled(value);
    m_canvasMinus->update();
}

void PlusMinusControl::setPlusEnabled(bool value) {
    m_plusEnabled = value;
    m_canvasPlus->update();
}

void PlusMinusControl::press(bool plus) {
    QWidget* canvas = plus ? m_canvasPlus : m_canvasMinus;
    if (!canvas->isEnabled() || !(plus ? m_plusEnabled : m_minusEnabled)) {
        return;
    }
    canvas->update();
    if (plus) {
        emit PlusClicked();
    } else {
        emit MinusClicked();
    }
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
    if (canvas->hasFocus()) {
        painter.setOpacity(1.0);
        painter.setPen(QPen(canvas->palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(QRectF(canvas->rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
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
        press(plus);
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select) {
            press(plus);
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        canvas->update();
        return false;
    case QEvent::Enter:
    case QEvent::Leave:
        (plus ? m_overPlus : m_overMinus) = event->type() == QEvent::Enter;
        canvas->update();
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
