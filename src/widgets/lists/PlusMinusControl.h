#pragma once

// PlusMinusControl: the plus/minus button pair under a list, 54 x 26, two 26 x 26 halves 2 apart.
//   properties  plusEnabled, minusEnabled (owner), OverControlPlus, OverControlMin (hover, kept by
//               the control), and the container settings Transparent, AllowTabs, AllowFocus,
//               AllowFocusRing, EraseBackground, HasBackgroundColor, BackgroundColor
//   signals     PlusClicked(), MinusClicked() - a press on an enabled half, once per press
//               Open() - raised by open(), which the owner calls once its controls exist
//   CanvasPlus(), CanvasMinus() - the two halves; a minus switched off is disabled: no tab stop, read as
//                                 disabled
//   With AllowTabs each half is a tab stop; Space or Return on it acts as a press.

#include <QColor>
#include <QWidget>

class PlusMinusControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool minusEnabled READ minusEnabled WRITE setMinusEnabled)
    Q_PROPERTY(bool plusEnabled READ plusEnabled WRITE setPlusEnabled)
    Q_PROPERTY(bool OverControlPlus READ OverControlPlus WRITE setOverControlPlus)
    Q_PROPERTY(bool OverControlMin READ OverControlMin WRITE setOverControlMin)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(bool AllowTabs READ AllowTabs WRITE setAllowTabs)
    Q_PROPERTY(bool AllowFocus READ AllowFocus WRITE setAllowFocus)
    Q_PROPERTY(bool AllowFocusRing READ AllowFocusRing WRITE setAllowFocusRing)
    Q_PROPERTY(bool EraseBackground READ EraseBackground WRITE setEraseBackground)
    Q_PROPERTY(bool HasBackgroundColor READ HasBackgroundColor WRITE setHasBackgroundColor)
    Q_PROPERTY(QColor BackgroundColor READ BackgroundColor WRITE setBackgroundColor)

public:
    explicit PlusMinusControl(QWidget* parent = nullptr);

    bool minusEnabled() const { return m_minusEnabled; }
    void setMinusEnabled(bool value);
    bool plusEnabled() const { return m_plusEnabled; }
    void setPlusEnabled(bool value);
    bool OverControlPlus() const { return m_overPlus; }
    void setOverControlPlus(bool value) { m_overPlus = value; }
    bool OverControlMin() const { return m_overMinus; }
    void setOverControlMin(bool value) { m_overMinus = value; }

    bool Transparent() const { return m_transparent; }
    void setTransparent(bool value);
    bool AllowTabs() const { return m_allowTabs; }
    void setAllowTabs(bool value);
    bool AllowFocus() const { return m_allowFocus; }
    void setAllowFocus(bool value);
    bool AllowFocusRing() const { return m_allowFocusRing; }
    void setAllowFocusRing(bool value) { m_allowFocusRing = value; }
    bool EraseBackground() const { return m_eraseBackground; }
    void setEraseBackground(bool value) { m_eraseBackground = value; }
    bool HasBackgroundColor() const { return m_hasBackgroundColor; }
    void setHasBackgroundColor(bool value);
    QColor BackgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& value);

    QWidget* CanvasPlus() const { return m_canvasPlus; }
    QWidget* CanvasMinus() const { return m_canvasMinus; }

    // The colour a sign is drawn in, from its enabled state and the appearance.
    static QColor signColor(bool enabled, bool dark);

    void open();

signals:
    void MinusClicked();
    void PlusClicked();
    void Open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSign(QWidget* canvas, bool plus);
    // A press of a half: raises its signal when the half is enabled.
    void press(bool plus);

    QWidget* m_canvasPlus = nullptr;
    QWidget* m_canvasMinus = nullptr;
    bool m_minusEnabled = false;
    bool m_plusEnabled = false;
    bool m_overPlus = false;
    bool m_overMinus = false;
    bool m_transparent = true;
    bool m_allowTabs = false;
    bool m_allowFocus = false;
    bool m_allowFocusRing = false;
    bool m_eraseBackground = true;
    bool m_hasBackgroundColor = false;
    QColor m_backgroundColor = QColor(0xFF, 0xFF, 0xFF);
};
