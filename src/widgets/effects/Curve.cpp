#include "widgets/effects/Curve.h"

#include <algorithm>
#include <array>

namespace AnimationKit {
namespace {

struct PresetPoints {
    float x1, y1, x2, y2;
};

// Indexed by Curve::Presets.
constexpr std::array<PresetPoints, 28> kPresets{{
    {0.25f, 0.25f, 0.75f, 0.75f},    {0.42f, 0.0f, 1.0f, 1.0f},      {0.6f, -0.28f, 0.735f, 0.045f},
    {0.6f, 0.04f, 0.98f, 0.335f},    {0.55f, 0.055f, 0.675f, 0.19f}, {0.95f, 0.05f, 0.795f, 0.035f},
    {0.55f, 0.085f, 0.68f, 0.53f},   {0.895f, 0.03f, 0.685f, 0.22f}, {0.755f, 0.05f, 0.855f, 0.06f},
    {0.47f, 0.0f, 0.745f, 0.715f},   {0.0f, 0.0f, 0.58f, 1.0f},      {0.175f, 0.885f, 0.32f, 1.275f},
    {0.075f, 0.82f, 0.165f, 1.0f},   {0.215f, 0.61f, 0.355f, 1.0f},  {0.19f, 1.0f, 0.22f, 1.0f},
    {0.25f, 0.46f, 0.45f, 0.94f},    {0.165f, 0.84f, 0.44f, 1.0f},   {0.23f, 1.0f, 0.32f, 1.0f},
    {0.39f, 0.575f, 0.565f, 1.0f},   {0.42f, 0.0f, 0.58f, 1.0f},     {0.68f, -0.55f, 0.265f, 1.55f},
    {0.785f, 0.135f, 0.15f, 0.86f},  {0.645f, 0.045f, 0.355f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f},
    {0.455f, 0.03f, 0.515f, 0.955f}, {0.77f, 0.0f, 0.175f, 1.0f},    {0.86f, 0.0f, 0.07f, 1.0f},
    {0.445f, 0.05f, 0.55f, 0.95f},
}};

} // namespace

Curve::Curve(float x1, float y1, float x2, float y2) : Curve(QPointF(x1, y1), QPointF(x2, y2)) {}

Curve::Curve(QPointF p1, QPointF p2) : m_c0(0, 0), m_c1(p1), m_c2(p2), m_c3(1, 1) {}

double Curve::B0(double x) const {
    return x * x * x;
}

double Curve::B1(double x) const {
    return (1 - x) * (3 * x * x);
}

double Curve::B2(double x) const {
    return (1 - x) * (3 * x * (1 - x));
}

double Curve::B3(double x) const {
    return (1 - x) * ((1 - x) * (1 - x));
}

double Curve::Evaluate(double t, double start, double end) const {
    if (start == end) {
        return start;
    }
    // A NaN fraction counts as the start, so no frame is ever computed from it.
    const double clamped = t > 0 ? std::min(t, 1.0) : 0.0;
    const double x = 1 - clamped;
    const double y = B0(x) * m_c0.y() + B1(x) * m_c1.y() + B2(x) * m_c2.y() + B3(x) * m_c3.y();
    return start + y * (end - start);
}

std::shared_ptr<Curve> Curve::Reverse() const {
    return std::make_shared<Curve>(float(1 - m_c1.x()), float(1 - m_c1.y()), float(1 - m_c2.x()), float(1 - m_c2.y()));
}

std::shared_ptr<Curve> Curve::CreateFromPreset(qint64 preset) {
    if (preset < 0 || preset >= qint64(kPresets.size())) {
        return nullptr;
    }
    const PresetPoints& p = kPresets[size_t(preset)];
    return std::make_shared<Curve>(p.x1, p.y1, p.x2, p.y2);
}

std::shared_ptr<Curve> Curve::CreateLinear() {
    return CreateFromPreset(Linear);
}

std::shared_ptr<Curve> Curve::CreateEaseIn() {
    return CreateFromPreset(EaseIn);
}

std::shared_ptr<Curve> Curve::CreateEaseInOut() {
    return CreateFromPreset(EaseInOut);
}

} // namespace AnimationKit
