#include "platform/base/ease.h"
#include "platform/base/float_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

using eng::Ease;
using eng::apply_ease;

namespace {

constexpr double kPi = 3.14159265358979323846;
// With these, easeInBack at 0.5 is 2.70158 * 0.125 - 1.70158 * 0.25, about -0.0877: the curve dips
// below 0 before it rises, so results may lie outside 0..1.
constexpr double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1;  // Penner's Back overshoot
constexpr double c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;        // Penner's Elastic periods

// Valid for 0 up to kEaseCount - 1, the range the loops below keep to.
Ease ease_at(int i) { return static_cast<Ease>(i); }

// Expected values from the closed formulas (easings as Penner wrote them), at the midpoint,
// and at a quarter and three quarters for the in-out curves, which are 0.5 at the midpoint
// by symmetry and would hide a wrong half there.
struct Point {
    Ease ease;
    float t;
    // Kept in double so that the reference carries no float rounding of its own.
    double expected;
};

// Bounce has one point in each of its four bands, which end at 1/2.75, 2/2.75 and 2.5/2.75 (about
// 0.364, 0.727 and 0.909): 0.2, 0.5, 0.85 and 0.95.
const Point kPoints[] = {
    {Ease::linear, 0.5f, 0.5},
    {Ease::linear, 0.25f, 0.25},
    {Ease::easeInQuad, 0.5f, 0.25},
    {Ease::easeOutQuad, 0.5f, 0.75},
    {Ease::easeInOutQuad, 0.25f, 2 * 0.25 * 0.25},
    {Ease::easeInOutQuad, 0.75f, 1 - 2 * 0.25 * 0.25},
    {Ease::easeInCubic, 0.5f, 0.125},
    {Ease::easeOutCubic, 0.5f, 0.875},
    {Ease::easeInOutCubic, 0.25f, 4 * 0.25 * 0.25 * 0.25},
    {Ease::easeInOutCubic, 0.75f, 1 - 4 * 0.25 * 0.25 * 0.25},
    {Ease::easeInQuart, 0.5f, 0.0625},
    {Ease::easeOutQuart, 0.5f, 0.9375},
    {Ease::easeInOutQuart, 0.25f, 8 * std::pow(0.25, 4)},
    {Ease::easeInOutQuart, 0.75f, 1 - 8 * std::pow(0.25, 4)},
    {Ease::easeInQuint, 0.5f, 0.03125},
    {Ease::easeOutQuint, 0.5f, 0.96875},
    {Ease::easeInOutQuint, 0.25f, 16 * std::pow(0.25, 5)},
    {Ease::easeInOutQuint, 0.75f, 1 - 16 * std::pow(0.25, 5)},
    {Ease::easeInSine, 0.5f, 1 - std::cos(kPi / 4)},
    {Ease::easeOutSine, 0.5f, std::sin(kPi / 4)},
    {Ease::easeInOutSine, 0.25f, (1 - std::cos(kPi / 4)) / 2},
    {Ease::easeInOutSine, 0.75f, (1 - std::cos(3 * kPi / 4)) / 2},
    {Ease::easeInExpo, 0.5f, std::pow(2.0, -5)},
    {Ease::easeOutExpo, 0.5f, 1 - std::pow(2.0, -5)},
    {Ease::easeInOutExpo, 0.25f, std::pow(2.0, 20 * 0.25 - 10) / 2},
    {Ease::easeInOutExpo, 0.75f, 1 - std::pow(2.0, -20 * 0.75 + 10) / 2},
    {Ease::easeInCirc, 0.5f, 1 - std::sqrt(0.75)},
    {Ease::easeOutCirc, 0.5f, std::sqrt(0.75)},
    {Ease::easeInOutCirc, 0.25f, (1 - std::sqrt(0.75)) / 2},
    {Ease::easeInOutCirc, 0.75f, (1 + std::sqrt(0.75)) / 2},
    {Ease::easeInBack, 0.5f, c3 * 0.125 - c1 * 0.25},
    {Ease::easeOutBack, 0.5f, 1 + c3 * -0.125 + c1 * 0.25},
    {Ease::easeInOutBack, 0.25f, (0.25 * ((c2 + 1) * 0.5 - c2)) / 2},
    {Ease::easeInOutBack, 0.75f, (0.25 * ((c2 + 1) * -0.5 + c2) + 2) / 2},
    {Ease::easeInElastic, 0.5f, -std::pow(2.0, -5) * std::sin((5 - 10.75) * c4)},
    {Ease::easeOutElastic, 0.5f, std::pow(2.0, -5) * std::sin((5 - 0.75) * c4) + 1},
    {Ease::easeInOutElastic, 0.25f, -(std::pow(2.0, -5) * std::sin((5 - 11.125) * c5)) / 2},
    {Ease::easeInOutElastic, 0.75f, std::pow(2.0, -5) * std::sin((15 - 11.125) * c5) / 2 + 1},
    {Ease::easeOutBounce, 0.5f, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
    {Ease::easeOutBounce, 0.85f, 7.5625 * std::pow(0.85 - 2.25 / 2.75, 2) + 0.9375},
    {Ease::easeOutBounce, 0.95f, 7.5625 * std::pow(0.95 - 2.625 / 2.75, 2) + 0.984375},
    {Ease::easeOutBounce, 0.2f, 7.5625 * 0.2 * 0.2},
    {Ease::easeInBounce, 0.5f, 1 - (7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75)},
    {Ease::easeInOutBounce, 0.25f, (1 - (7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75)) / 2},
    {Ease::easeInOutBounce, 0.75f, (1 + 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75) / 2},
};

TEST(Ease, curves_match_their_closed_formulas) {
    // The tolerance is absolute. Floats just below 1 lie about 6e-8 apart, so 2e-6 leaves room for
    // a few dozen rounding steps but not for a wrong constant.
    for (const Point& p : kPoints)
        EXPECT_NEAR(apply_ease(p.ease, p.t), p.expected, 2e-6) << eng::ease_name(p.ease) << " at " << p.t;
}

// Error in float steps at the exact value's size (the step of the float nearest to it).
double float_steps(float got, double exact) {
    const int exponent = std::ilogb(static_cast<float>(exact));
    return std::fabs(got - exact) / std::ldexp(1.0, exponent - 23);
}

// The inline exp2 and sine round to within 0.502 of a float step where the eases take them
// (exp2 of [-20, 0], sine of [-25, 25]) and beyond: a polynomial off by 1e-9 shows as 0.51.
TEST(FloatMath, exp2_and_sine_are_within_half_a_float_step) {
    struct Range {
        const char* name;
        float (*ours)(float);
        double (*exact)(double);
        float from, to;
    };
    const Range ranges[] = {
        {"exp2", eng::float_exp2, [](double x) { return std::exp2(x); }, -126, 126},
        {"exp2", eng::float_exp2, [](double x) { return std::exp2(x); }, -20, 0},
        {"sin", eng::float_sin, [](double x) { return std::sin(x); }, -25, 25},
        {"sin", eng::float_sin, [](double x) { return std::sin(x); }, -1000, 1000},
    };
    constexpr int kSamples = 1000000;
    for (const Range& r : ranges) {
        double worst = 0;
        float worst_x = 0;
        for (int k = 0; k <= kSamples; ++k) {
            const float x = r.from + (r.to - r.from) * static_cast<float>(k) / kSamples;
            const double steps = r.exact(x) == 0 ? std::fabs(r.ours(x)) : float_steps(r.ours(x), r.exact(x));
            if (steps > worst) worst = steps, worst_x = x;
        }
        EXPECT_LE(worst, 0.502) << r.name << " over [" << r.from << ", " << r.to << "], worst at " << worst_x;
    }
}

// Each elastic curve against Penner's formula in double at the same t, sampled densely. The
// error, in steps of floats just under 1 (2^-24), is that of the float arguments (10t - 10.75
// rounded to a float, then swelled by 2 pi / 3 and the decay), the same as with libm's exp2f
// and sinf (the pieces themselves are pinned above); a wrong constant in a curve shows at once.
TEST(Ease, elastic_curves_stay_within_float_rounding_of_the_formula) {
    struct Curve {
        Ease ease;
        double (*exact)(double);
        double steps;  // the worst error the float arguments give, in 2^-24
    };
    const Curve curves[] = {
        {Ease::easeInElastic, [](double t) { return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75) * c4); }, 15},
        {Ease::easeOutElastic, [](double t) { return std::exp2(-10 * t) * std::sin((10 * t - 0.75) * c4) + 1; }, 23},
        {Ease::easeInOutElastic, [](double t) {
             const double s = std::sin((20 * t - 11.125) * c5);
             return t < 0.5 ? -std::exp2(20 * t - 10) * s / 2 : std::exp2(10 - 20 * t) * s / 2 + 1;
         }, 5.5},
    };
    constexpr int kSamples = 2000000;
    for (const Curve& c : curves) {
        double worst = 0, worst_t = 0;
        for (int k = 1; k < kSamples; ++k) {
            const float t = static_cast<float>(k) / kSamples;
            const double steps = std::fabs(apply_ease(c.ease, t) - c.exact(t)) / 0x1p-24;
            if (steps > worst) worst = steps, worst_t = t;
        }
        EXPECT_LE(worst, c.steps) << eng::ease_name(c.ease) << ", worst at " << worst_t;
    }
}

// Equality is exact on purpose: the plain expo formula gives 2^-10, about 0.00098, at 0, so a
// curve may need its ends handled apart from its formula.
TEST(Ease, every_curve_starts_at_exactly_0_and_ends_at_exactly_1) {
    for (int i = 0; i < eng::kEaseCount; ++i) {
        const Ease e = ease_at(i);
        EXPECT_EQ(apply_ease(e, 0.0f), 0.0f) << eng::ease_name(e);
        EXPECT_EQ(apply_ease(e, 1.0f), 1.0f) << eng::ease_name(e);
    }
}

TEST(Ease, progress_outside_0_1_and_nan_clamp_to_the_ends) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < eng::kEaseCount; ++i) {
        const Ease e = ease_at(i);
        EXPECT_EQ(apply_ease(e, -0.3f), 0.0f) << eng::ease_name(e);
        EXPECT_EQ(apply_ease(e, 1.7f), 1.0f) << eng::ease_name(e);
        // NaN fails every ordered comparison, so a clamp written with the wrong test would let it
        // through; the rule fixed here is that it counts as the start.
        EXPECT_EQ(apply_ease(e, nan), 0.0f) << eng::ease_name(e);
    }
}

// A wrong constant in a piecewise curve (bounce's bands, the in-out halves) shows as a jump.
// The steepest honest steps are circ's vertical tangent (0.01 at this spacing) and expo and
// elastic leaving 0 or reaching 1 (under 0.001).
TEST(Ease, curves_have_no_jumps_between_0_and_1) {
    // A step is 1/20000 = 5e-5. One step before its end, easeInCirc is about sqrt(2 * 5e-5) = 0.01
    // short of 1, the largest step allowed for below.
    constexpr int kSamples = 20000;
    for (int i = 0; i < eng::kEaseCount; ++i) {
        const Ease e = ease_at(i);
        float prev = apply_ease(e, 0.0f), worst = 0;
        for (int k = 1; k <= kSamples; ++k) {
            // Whole numbers up to 20000 are exact in float, so the last sample is exactly 1 and
            // the step into the end is measured too.
            const float v = apply_ease(e, static_cast<float>(k) / kSamples);
            worst = std::max(worst, std::fabs(v - prev));
            prev = v;
        }
        EXPECT_LT(worst, 0.015f) << eng::ease_name(e);
    }
}

TEST(Ease, out_curves_mirror_their_in_curves) {
    // Relies on the enum order: linear at 0, then triples of in, out and in-out. The mirror rule
    // is out(t) = 1 - in(1 - t); for quad at 0.3 that is 1 - 0.7 * 0.7 = 0.51.
    for (int i = 1; i < eng::kEaseCount; i += 3) {
        const Ease in = ease_at(i), out = ease_at(i + 1);
        for (float t : {0.1f, 0.3f, 0.62f, 0.9f})
            EXPECT_NEAR(apply_ease(out, t), 1 - apply_ease(in, 1 - t), 2e-6) << eng::ease_name(out) << " at " << t;
    }
}

TEST(Ease, names_round_trip_and_are_unique) {
    std::set<std::string> seen;
    for (int i = 0; i < eng::kEaseCount; ++i) {
        const Ease e = ease_at(i);
        const std::string name = eng::ease_name(e);
        EXPECT_TRUE(seen.insert(name).second) << name;
        // For every curve but linear itself, back can equal e only if ease_from_name wrote to it.
        Ease back = Ease::linear;
        ASSERT_TRUE(eng::ease_from_name(name, back)) << name;
        EXPECT_EQ(back, e) << name;
    }
    // The round trip would also pass with names misspelled the same way in both directions, so a
    // few spellings are fixed literally.
    EXPECT_STREQ(eng::ease_name(Ease::linear), "linear");
    EXPECT_STREQ(eng::ease_name(Ease::easeOutQuad), "easeOutQuad");
    EXPECT_STREQ(eng::ease_name(Ease::easeInOutSine), "easeInOutSine");
    EXPECT_STREQ(eng::ease_name(Ease::easeOutElastic), "easeOutElastic");
    EXPECT_STREQ(eng::ease_name(Ease::easeInOutBounce), "easeInOutBounce");
}

TEST(Ease, unknown_names_are_refused_and_leave_the_ease_alone) {
    for (const char* bad : {"", "Linear", "easeoutquad", "easeOutQuad ", "easeOut", "outQuad", "easeInOutSine2"}) {
        // Starts from a curve that none of the bad names resembles closely, so a write on failure
        // would show.
        Ease e = Ease::easeOutBack;
        EXPECT_FALSE(eng::ease_from_name(bad, e)) << '"' << bad << '"';
        EXPECT_EQ(e, Ease::easeOutBack) << '"' << bad << '"';
    }
}

}  // namespace
