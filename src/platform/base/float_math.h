// exp2 and sine of a float, worked out inline in double: the elastic eases call both on
// every step of every tween, and libm's exp2f and sinf (a call each, special cases, range
// checks) were most of what such a step cost. Each result is within 0.502 of a float step
// of the exact value (libm's within 0.51), so the curves keep their values bit for bit
// nearly everywhere: one float step off where libm's was not the nearest float (easeOutElastic
// at 1 t in 1,100, easeInElastic at 1 in 80).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace eng {

namespace detail {
constexpr double kRoundToWhole = 0x1.8p52;  // (x + this) - this rounds x to a whole number

// A value's bits as another type of the same size (the web build's library has no std::bit_cast).
template <class To, class From>
To bits_as(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// cos(2 pi w) for |w| < 2^50: w folded to r in [-1/2, 1/2] turns, then cos(2 pi r) =
// sin(2 pi v) with v = 1/4 - |r| in [-1/4, 1/4], where an odd polynomial holds. Its
// coefficients are a near-minimax fit (scripts/fit_float_math.py), within 3e-11.
inline double cos_of_turns(double w) {
    const double v = 0.25 - std::fabs(w - ((w + kRoundToWhole) - kRoundToWhole));
    const double z = v * v;
    return v * (6.283185307072573 + z * (-41.341702116995066 + z * (81.60522620620083 +
                z * (-76.70428131771041 + z * (42.00980566628277 + z * -14.394135013222694)))));
}
}  // namespace detail

// 2^x for x in [-126, 126]: 2^n * 2^f, n the nearest whole number (it lands in the low
// mantissa bits of x + kRoundToWhole, whence it goes into a double's exponent field) and
// 2^f for f in [-1/2, 1/2] a near-minimax polynomial (scripts/fit_float_math.py), within 6e-11.
inline float float_exp2(float x) {
    const double shifted = x + detail::kRoundToWhole;
    const double f = x - (shifted - detail::kRoundToWhole);
    const double two_to_f = 0.9999999999595482 + f * (0.693147180545932 + f * (0.24022651213594767 +
                            f * (0.05550410941211281 + f * (0.009618025602996294 + f * (0.001333345056284685 +
                            f * (0.0001546973196724366 + f * 1.531008075517093e-05))))));
    const std::uint64_t exponent = (detail::bits_as<std::uint64_t>(shifted) << 52) + (std::uint64_t{1023} << 52);
    return static_cast<float>(two_to_f * detail::bits_as<double>(exponent));
}

// sin(x) for |x| <= 1000 (the reduction's rounding grows with x): sin(2 pi w) is the cosine
// a quarter turn on.
inline float float_sin(float x) {
    constexpr double kTurnsPerRadian = 0.15915494309189533577;  // 1 / (2 pi)
    return static_cast<float>(detail::cos_of_turns(x * kTurnsPerRadian - 0.25));
}

}  // namespace eng
