#pragma once

#include <QPointF>

#include <memory>

namespace AnimationKit {

// An easing curve: a cubic Bezier from (0, 0) to (1, 1) shaped by two inner points. The elapsed
// fraction is itself the curve's parameter and only the points' Y values shape the result, so curves
// whose inner points differ only in X give the same values. Immutable once built.
class Curve {
public:
    enum Presets : qint64 {
        Linear = 0,
        EaseIn,
        EaseInBack,
        EaseInCirc,
        EaseInCubic,
        EaseInExpo,
        EaseInQuad,
        EaseInQuart,
        EaseInQuint,
        EaseInSine,
        EaseOut,
        EaseOutBack,
        EaseOutCirc,
        EaseOutCubic,
        EaseOutExpo,
        EaseOutQuad,
        EaseOutQuart,
        EaseOutQuint,
        EaseOutSine,
        EaseInOut,
        EaseInOutBack,
        EaseInOutCirc,
        EaseInOutCubic,
        EaseInOutExpo,
        EaseInOutQuad,
        EaseInOutQuart,
        EaseInOutQuint,
        EaseInOutSine,
    };

    // The inner points from single-precision numbers, widened to double.
    Curve(float x1, float y1, float x2, float y2);
    Curve(QPointF p1, QPointF p2);
    virtual ~Curve() = default;

    // The value `t` of the way (clamped to 0..1) from start to end along the curve; start itself when
    // start equals end. Not clamped: the back family passes beyond its ends.
    virtual double Evaluate(double t, double start, double end) const;
    // The curve mirrored through (0.5, 0.5).
    virtual std::shared_ptr<Curve> Reverse() const;

    QPointF C0() const { return m_c0; }
    QPointF C1() const { return m_c1; }
    QPointF C2() const { return m_c2; }
    QPointF C3() const { return m_c3; }

    // Null for a value outside the presets.
    static std::shared_ptr<Curve> CreateFromPreset(qint64 preset);
    static std::shared_ptr<Curve> CreateLinear();
    static std::shared_ptr<Curve> CreateEaseIn();
    static std::shared_ptr<Curve> CreateEaseInOut();

protected:
    // The Bernstein weights, called with x = 1 - t.
    virtual double B0(double x) const;
    virtual double B1(double x) const;
    virtual double B2(double x) const;
    virtual double B3(double x) const;

private:
    QPointF m_c0;
    QPointF m_c1;
    QPointF m_c2;
    QPointF m_c3;
};

} // namespace AnimationKit
