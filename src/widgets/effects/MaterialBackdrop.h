#pragma once

#include "widgets/effects/HiDpiPicture.h"

#include <QWidget>

// A painted stand-in for a blurred desktop material: a dark or light tint over what lies behind it.
// Values use the numbering of the effect view's properties (material 2 dark, state 1 always active,
// blending 1 within the window).
class MaterialBackdrop : public QWidget {
    Q_OBJECT

public:
    explicit MaterialBackdrop(QWidget* parent = nullptr);

    qint64 material() const { return m_material; }
    void setMaterial(qint64 material);
    qint64 blendingMode() const { return m_blendingMode; }
    void setBlendingMode(qint64 mode);
    qint64 state() const { return m_state; }
    void setState(qint64 state);
    // Only where the mask is opaque is the material drawn; the mask is stretched over the whole view.
    void setMaskImage(const HiDpiPicture& mask);
    const HiDpiPicture& maskImage() const { return m_mask; }

    // The colour the material is painted in at this moment.
    QColor tint() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool isActive() const;

    qint64 m_material = 0;
    qint64 m_blendingMode = 0;
    qint64 m_state = 0;
    HiDpiPicture m_mask;
};
