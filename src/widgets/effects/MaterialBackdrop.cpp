#include "widgets/effects/MaterialBackdrop.h"

#include "widgets/effects/HiDpiDrawing.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

namespace {

constexpr qint64 kMaterialAppearanceBased = 0;
constexpr qint64 kMaterialDark = 2;
constexpr qint64 kMaterialUltraDark = 9;
constexpr qint64 kBlendingWithinWindow = 1;
constexpr qint64 kStateFollowsWindow = 0;
constexpr qint64 kStateActive = 1;

constexpr int kTranslucentAlpha = 209; // about 82 %

bool isDarkMaterial(qint64 material, const QPalette& palette) {
    if (material == kMaterialAppearanceBased) {
        return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
    }
    return material == kMaterialDark || material == kMaterialUltraDark;
}

} // namespace

MaterialBackdrop::MaterialBackdrop(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void MaterialBackdrop::setMaterial(qint64 material) {
    m_material = material;
    update();
}

void MaterialBackdrop::setBlendingMode(qint64 mode) {
    m_blendingMode = mode;
    update();
}

void MaterialBackdrop::setState(qint64 state) {
    m_state = state;
    update();
}

void MaterialBackdrop::setMaskImage(const HiDpiPicture& mask) {
    m_mask = mask;
    update();
}

bool MaterialBackdrop::isActive() const {
    if (m_state == kStateFollowsWindow) {
        return isActiveWindow();
    }
    return m_state == kStateActive;
}

QColor MaterialBackdrop::tint() const {
    QColor colour = isDarkMaterial(m_material, palette()) ? QColor(30, 30, 32) : QColor(236, 236, 238);
    // Only blending within the window can be shown without a compositor's help, and an inactive
    // material looks flat, as it does on other desktops.
    if (m_blendingMode == kBlendingWithinWindow && isActive()) {
        colour.setAlpha(kTranslucentAlpha);
    }
    return colour;
}

void MaterialBackdrop::paintEvent(QPaintEvent*) {
    QPainter g(this);
    if (!m_mask.isValid()) {
        g.fillRect(rect(), tint());
        return;
    }
    // At the resolution of where it lands (a screen, or a picture the view is rendered into), so the
    // mask's matching representation is used.
    const qreal scale = g.deviceTransform().m11();
    const qreal ratio = scale > 0 ? scale : devicePixelRatioF();
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(tint());
    {
        QPainter masking(&layer);
        masking.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        HiDpiDrawing::drawPicture(masking, m_mask, 0, 0, width(), height());
    }
    g.drawImage(QPoint(0, 0), layer);
}

void MaterialBackdrop::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && m_state == kStateFollowsWindow) {
        update();
    }
    QWidget::changeEvent(event);
}
