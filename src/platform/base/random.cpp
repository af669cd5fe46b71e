/*
 * Draws numbers from four 32-bit words of state. Both range overloads take their bits from next(),
 * so results depend on the seed and on the order of calls.
 */
#include "platform/base/random.h"

namespace eng {

namespace {
// k must be from 1 to 31, since at 0 the right shift would be by 32, which is undefined.
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
    // splitmix advances seed through its reference, so the two calls differ.
    const std::uint64_t a = splitmix(seed), b = splitmix(seed);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t Random::next() {
    const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::range(int lo, int hi) {
    if (hi < lo) return lo;
    // Needs 64 bits: the full int range has 2^32 values.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    // For range(1, 6), 2^32 % 6 is 4, so the four highest draws are rejected.
    std::uint64_t x;
    do x = next();
    while (x >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(x % span));
}

float Random::range(float lo, float hi) {
    // 24 bits over 2^24 - 1 steps, so both ends are reachable.
    const float u = static_cast<float>(next() >> 8) / 16777215.0f;
    return lo + (hi - lo) * u;
}

}  // namespace eng
