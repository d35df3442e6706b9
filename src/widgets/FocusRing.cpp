#include "widgets/FocusRing.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace {

class Ring : public QWidget {
public:
    explicit Ring(QWidget* control) : QWidget(control), m_control(control) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(control->rect());
        setVisible(control->hasFocus());
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            setVisible(m_control->hasFocus());
            raise();
            break;
        case QEvent::Resize:
            setGeometry(m_control->rect());
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }

private:
    QWidget* m_control;
};

} // namespace

namespace FocusRing {

void attach(QWidget* control) {
    new Ring(control);
}

} // namespace FocusRing
