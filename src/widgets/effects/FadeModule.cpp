#include "widgets/effects/FadeModule.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

namespace FadeModule {
namespace {

const char* const kFadeAnimation = "FadeModuleAnimation";

QGraphicsOpacityEffect* opacityEffect(const QWidget* control) {
    return qobject_cast<QGraphicsOpacityEffect*>(control->graphicsEffect());
}

void fadeTo(QWidget* control, double target) {
    if (control == nullptr) {
        return;
    }
    QObject* animated = control;
    QByteArray property = "windowOpacity";
    if (!control->isWindow()) {
        QGraphicsOpacityEffect* effect = opacityEffect(control);
        if (effect == nullptr) {
            // A control that carries another effect already is left alone rather than robbed of it.
            if (control->graphicsEffect() != nullptr) {
                return;
            }
            effect = new QGraphicsOpacityEffect(control);
            effect->setOpacity(1.0);
            control->setGraphicsEffect(effect);
        }
        effect->setEnabled(true);
        animated = effect;
        property = "opacity";
    }
    auto* animation = animated->findChild<QPropertyAnimation*>(QLatin1String(kFadeAnimation));
    if (animation == nullptr) {
        animation = new QPropertyAnimation(animated, property, animated);
        animation->setObjectName(QLatin1String(kFadeAnimation));
        animation->setDuration(kFadeMs);
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(animated)) {
            // Drawing through the effect costs a pass off screen: a fully visible control goes without it.
            QObject::connect(animation, &QPropertyAnimation::finished, effect, [effect] {
                if (effect->opacity() >= 1.0) {
                    effect->setEnabled(false);
                }
            });
        }
    }
    animation->stop();
    animation->setStartValue(animated->property(property));
    animation->setEndValue(target);
    animation->start();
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
    if (control->isWindow()) {
        return control->windowOpacity();
    }
    const QGraphicsOpacityEffect* effect = opacityEffect(control);
    return effect != nullptr && effect->isEnabled() ? effect->opacity() : 1.0;
}

} // namespace FadeModule
