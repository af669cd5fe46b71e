#include "platform/base/ease.h"

#include <cmath>

#include "platform/base/float_math.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Each family is written once as its "in" curve; out and in-out are derived from it the
// way Penner defines them, so the three variants cannot disagree.
float quad_in(float t) { return t * t; }
float cubic_in(float t) { return t * t * t; }
float quart_in(float t) { return (t * t) * (t * t); }
float quint_in(float t) { return (t * t) * (t * t) * t; }
float sine_in(float t) { return 1.0f - std::cos(t * kPi * 0.5f); }
float expo_in(float t) { return std::exp2(10.0f * t - 10.0f); }
float circ_in(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float back_in(float t) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
    return c3 * t * t * t - c1 * t * t;
}
// Elastic's exp2 and sine are inline (float_math.h): libm's cost most of an elastic step.
float elastic_in(float t) {
    constexpr float c4 = 2.0f * kPi / 3.0f;
    return -float_exp2(10.0f * t - 10.0f) * float_sin((10.0f * t - 10.75f) * c4);
}
float bounce_in(float t) {  // bounce is naturally an "out" curve
    const float u = 1.0f - t;
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    float out;
    if (u < 1.0f / d1) {
        out = n1 * u * u;
    } else if (u < 2.0f / d1) {
        const float v = u - 1.5f / d1;
        out = n1 * v * v + 0.75f;
    } else if (u < 2.5f / d1) {
        const float v = u - 2.25f / d1;
        out = n1 * v * v + 0.9375f;
    } else {
        const float v = u - 2.625f / d1;
        out = n1 * v * v + 0.984375f;
    }
    return 1.0f - out;
}

template <float (*In)(float)>
float out_of(float t) {
    return 1.0f - In(1.0f - t);
}
template <float (*In)(float)>
float in_out_of(float t) {
    if (t < 0.5f) return In(2.0f * t) * 0.5f;
    return 1.0f - In(2.0f - 2.0f * t) * 0.5f;
}

// Penner's own in-out sine: the same curve as the mirrored in-sine, in one cosine.
float in_out_sine(float t) { return (1.0f - std::cos(t * kPi)) * 0.5f; }

// Penner's in-out Back uses a larger overshoot than in/out (c1 * 1.525), and in-out Elastic
// a different period, so those two are not the plain mirror of their in curve.
float in_out_back(float t) {
    constexpr float c2 = 1.70158f * 1.525f;
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return (u * u * ((c2 + 1.0f) * u - c2)) * 0.5f;
    }
    const float u = 2.0f * t - 2.0f;
    return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) * 0.5f;
}

float in_out_elastic(float t) {
    constexpr float c5 = 2.0f * kPi / 4.5f;
    const float s = float_sin((20.0f * t - 11.125f) * c5);
    if (t < 0.5f) return -(float_exp2(20.0f * t - 10.0f) * s) * 0.5f;
    return float_exp2(-20.0f * t + 10.0f) * s * 0.5f + 1.0f;
}

float linear(float t) { return t; }

}  // namespace

// One entry per Ease, in its order.
const EaseFn detail::kEaseCurves[kEaseCount] = {
    linear,
    quad_in, out_of<quad_in>, in_out_of<quad_in>,
    cubic_in, out_of<cubic_in>, in_out_of<cubic_in>,
    quart_in, out_of<quart_in>, in_out_of<quart_in>,
    quint_in, out_of<quint_in>, in_out_of<quint_in>,
    sine_in, out_of<sine_in>, in_out_sine,
    expo_in, out_of<expo_in>, in_out_of<expo_in>,
    circ_in, out_of<circ_in>, in_out_of<circ_in>,
    back_in, out_of<back_in>, in_out_back,
    elastic_in, out_of<elastic_in>, in_out_elastic,
    bounce_in, out_of<bounce_in>, in_out_of<bounce_in>,
};

namespace {

constexpr const char* kNames[kEaseCount] = {
    "linear",
    "easeInQuad", "easeOutQuad", "easeInOutQuad",
    "easeInCubic", "easeOutCubic", "easeInOutCubic",
    "easeInQuart", "easeOutQuart", "easeInOutQuart",
    "easeInQuint", "easeOutQuint", "easeInOutQuint",
    "easeInSine", "easeOutSine", "easeInOutSine",
    "easeInExpo", "easeOutExpo", "easeInOutExpo",
    "easeInCirc", "easeOutCirc", "easeInOutCirc",
    "easeInBack", "easeOutBack", "easeInOutBack",
    "easeInElastic", "easeOutElastic", "easeInOutElastic",
    "easeInBounce", "easeOutBounce", "easeInOutBounce",
};

}  // namespace

float apply_ease(Ease e, float t) {
    // Also catches NaN: it fails both comparisons below and would otherwise reach the curves.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return ease_curve(e)(t);
}

const char* ease_name(Ease e) {
    const int index = static_cast<int>(e);
    return index >= 0 && index < kEaseCount ? kNames[index] : "unknown";
}

bool ease_from_name(std::string_view name, Ease& out) {
    for (int i = 0; i < kEaseCount; ++i) {
        if (name == kNames[i]) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

}  // namespace eng
