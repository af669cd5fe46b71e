// Ease curves: linear and Penner's equations, by the names scene files and tweens use.
#pragma once

#include <cstdint>
#include <string_view>

namespace eng {

enum class Ease : std::uint8_t {
    linear,
    easeInQuad, easeOutQuad, easeInOutQuad,
    easeInCubic, easeOutCubic, easeInOutCubic,
    easeInQuart, easeOutQuart, easeInOutQuart,
    easeInQuint, easeOutQuint, easeInOutQuint,
    easeInSine, easeOutSine, easeInOutSine,
    easeInExpo, easeOutExpo, easeInOutExpo,
    easeInCirc, easeOutCirc, easeInOutCirc,
    easeInBack, easeOutBack, easeInOutBack,
    easeInElastic, easeOutElastic, easeInOutElastic,
    easeInBounce, easeOutBounce, easeInOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::easeInOutBounce) + 1;

// Eased progress for t in [0, 1]; t is clamped, and the ends are exact (0 -> 0, 1 -> 1) for
// every curve so a finished tween lands on its target. Back and Elastic overshoot in between.
float apply_ease(Ease e, float t);
// The bare curve, for callers that already keep t inside (0, 1) and handle the ends (the
// tween step): one table load, no dispatch on the curve's family.
using EaseFn = float (*)(float);
namespace detail {
extern const EaseFn kEaseCurves[kEaseCount];
}
inline EaseFn ease_curve(Ease e) {
    const auto index = static_cast<unsigned>(e);
    return detail::kEaseCurves[index < static_cast<unsigned>(kEaseCount) ? index : 0];  // out of range: linear
}

// "linear", "easeOutQuad", ...; an unknown ease gives "unknown".
const char* ease_name(Ease e);
// Case-sensitive, as scene files spell them. Leaves `out` alone and returns false when unknown.
bool ease_from_name(std::string_view name, Ease& out);

}  // namespace eng
