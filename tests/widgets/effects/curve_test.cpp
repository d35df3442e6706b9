#include "widgets/effects/Curve.h"

#include <gtest/gtest.h>

#include <cmath>

using AnimationKit::Curve;

namespace {

struct Sample {
    qint64 preset;
    double t;
    double start;
    double end;
    double expected;
};

void PrintTo(const Sample& s, std::ostream* os) {
    *os << "preset " << s.preset << " t=" << s.t << " " << s.start << "->" << s.end;
}

class CurveSamples : public ::testing::TestWithParam<Sample> {};

} // namespace

TEST_P(CurveSamples, EvaluatesToTheExpectedValue) {
    const Sample& s = GetParam();
    const auto curve = Curve::CreateFromPreset(s.preset);
    ASSERT_NE(curve, nullptr);
    EXPECT_NEAR(curve->Evaluate(s.t, s.start, s.end), s.expected, 1e-3);
}

// The curves read only the Y values of their points: presets whose inner Y values are 0 and 1 all give
// 3t^2 - 2t^3, whatever their X values; the back family overshoots.
INSTANTIATE_TEST_SUITE_P(
    Presets, CurveSamples,
    ::testing::Values(
        Sample{Curve::Linear, 0.25, 0, 1, 0.2265625}, Sample{Curve::Linear, 0.5, 0, 1, 0.5},
        Sample{Curve::Linear, 0.75, 0, 1, 0.7734375}, Sample{Curve::EaseIn, 0.25, 0, 1, 0.15625},
        Sample{Curve::EaseOut, 0.5, 0, 1, 0.5}, Sample{Curve::EaseInOut, 0.75, 0, 1, 0.84375},
        Sample{Curve::EaseInOutExpo, 0.25, 0, 1, 0.15625}, Sample{Curve::EaseInOutQuart, 0.75, 0, 1, 0.84375},
        Sample{Curve::EaseInOutQuint, 0.5, 0, 1, 0.5}, Sample{Curve::EaseInOut, 0.25, 100, 200, 115.625},
        Sample{Curve::EaseInOut, 0.5, 100, 200, 150}, Sample{Curve::EaseInOut, 0.75, 100, 200, 184.375},
        Sample{Curve::EaseOutExpo, 0.25, 0, 1, 1 - std::pow(0.75, 3)},
        Sample{Curve::EaseOutQuint, 0.25, 0, 1, 1 - std::pow(0.75, 3)}, Sample{Curve::EaseInBack, 0.25, 0, 100, -9.617},
        Sample{Curve::EaseOutBack, 0.75, 0, 100, 108.422}, Sample{Curve::EaseInOutBack, 0.125, 0, 100, -9.238},
        Sample{Curve::EaseInOutBack, 0.875, 0, 100, 109.238},
        // The fraction is clamped; equal ends give the start whatever the fraction.
        Sample{Curve::EaseInOut, -0.5, 100, 200, 100}, Sample{Curve::EaseInOut, 1.5, 100, 200, 200},
        Sample{Curve::EaseInOutBack, 7, 42, 42, 42}, Sample{Curve::EaseInOutBack, -3, 42, 42, 42}));

TEST(Curve, EndsAreExact) {
    for (qint64 preset = 0; preset <= Curve::EaseInOutSine; ++preset) {
        const auto curve = Curve::CreateFromPreset(preset);
        ASSERT_NE(curve, nullptr) << preset;
        EXPECT_EQ(curve->Evaluate(0, 100, 200), 100) << preset;
        EXPECT_EQ(curve->Evaluate(1, 100, 200), 200) << preset;
    }
}

TEST(Curve, PresetsHoldSinglePrecisionPointsAndUnknownOnesGiveNull) {
    const auto curve = Curve::CreateEaseInOut();
    EXPECT_EQ(curve->C1(), QPointF(0.41999998688697815, 0));
    EXPECT_EQ(curve->C2(), QPointF(0.5799999833106995, 1));
    EXPECT_EQ(curve->C0(), QPointF(0, 0));
    EXPECT_EQ(curve->C3(), QPointF(1, 1));
    EXPECT_EQ(Curve::CreateFromPreset(28), nullptr);
    EXPECT_EQ(Curve::CreateFromPreset(-1), nullptr);
}

TEST(Curve, ReverseMirrorsTheInnerPointsInPlace) {
    const auto easeInOut = Curve::CreateEaseInOut()->Reverse();
    EXPECT_EQ(easeInOut->C1(), QPointF(double(float(1 - double(0.42f))), 1));
    EXPECT_EQ(easeInOut->C2(), QPointF(double(float(1 - double(0.58f))), 0));
    const auto easeIn = Curve::CreateEaseIn()->Reverse();
    EXPECT_NEAR(easeIn->C1().x(), 0.58, 1e-6);
    EXPECT_EQ(easeIn->C1().y(), 1);
    EXPECT_EQ(easeIn->C2(), QPointF(0, 0));
    // The mirrored points keep their places: the linear preset's inner Y values come out swapped.
    EXPECT_NEAR(Curve::CreateLinear()->Reverse()->Evaluate(0.5, 0, 1), 0.5, 1e-9);
    EXPECT_NEAR(Curve::CreateLinear()->Reverse()->Evaluate(0.25, 0, 1), 0.3671875, 1e-9);
}
