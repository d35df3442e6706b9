#include "widgets/effects/FadeModule.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace FadeModule {
namespace {

const char* const kVeilName = "FadeModuleVeil";

// A control fades by a veil laid over it in its parent's background colour: as the veil thickens the
// control fades into the background. A veil over the control rather than an opacity effect on it,
// since an effect leaves a faded-out area unpainted when the window is resized under it on X11.
class FadeVeil : public QWidget {
public:
    explicit FadeVeil(QWidget* control) : QWidget(control->parentWidget()), m_control(control) {
        setObjectName(QLatin1String(kVeilName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        control->installEventFilter(this);
        m_animation.setDuration(kFadeMs);
        QObject::connect(&m_animation, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& value) { setOpacity(value.toDouble()); });
        setOpacity(1.0);
    }

    static FadeVeil* of(QWidget* control) {
        for (QObject* sibling : control->parentWidget()->children()) {
            auto* veil = dynamic_cast<FadeVeil*>(sibling);
            if (veil != nullptr && veil->m_control == control) {
                return veil;
            }
        }
        return nullptr;
    }

    double opacity() const { return m_opacity; }

    void fadeTo(double target) {
        m_animation.stop();
        m_animation.setStartValue(m_opacity);
        m_animation.setEndValue(target);
        m_animation.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QColor veil = parentWidget()->palette().color(parentWidget()->backgroundRole());
        veil.setAlphaF(float(1.0 - m_opacity));
        QPainter(this).fillRect(rect(), veil);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_control) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                follow();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void setOpacity(double opacity) {
        m_opacity = opacity;
        follow();
        update();
    }

    // Over the control, on top of it, and shown only while the control is shown and not fully opaque.
    void follow() {
        if (!m_control) {
            return;
        }
        setGeometry(m_control->geometry());
        setVisible(m_control->isVisible() && m_opacity < 1.0);
        raise();
    }

    QPointer<QWidget> m_control;
    double m_opacity = 1.0;
    QVariantAnimation m_animation;
};

void fadeTo(QWidget* control, double target) {
    if (control == nullptr) {
        return;
    }
    if (control->isWindow() || control->parentWidget() == nullptr) {
        control->setWindowOpacity(target);
        return;
    }
    FadeVeil* veil = FadeVeil::of(control);
    if (veil == nullptr) {
        veil = new FadeVeil(control);
    }
    veil->fadeTo(target);
}

} // namespace

void FadeIn(QWidget* control) {
    fadeTo(control, 1.0);
}

void FadeOut(QWidget* control) {
    fadeTo(control, 0.0);
}

double opacity(const QWidget* control) {
    if (control == nullptr) {
        return 1.0;
    }
    if (control->isWindow() || control->parentWidget() == nullptr) {
        return control->windowOpacity();
    }
    const FadeVeil* veil = FadeVeil::of(const_cast<QWidget*>(control));
    return veil != nullptr ? veil->opacity() : 1.0;
}

} // namespace FadeModule
