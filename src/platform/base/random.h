// The one seeded generator of the engine. Its own algorithm (xoshiro128**), so a seed gives
// the same game on every compiler and standard library.
#pragma once

#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint32_t next();
    // Inclusive at both ends: range(1, 16) can give 1 and 16.
    int range(int lo, int hi);
    float range(float lo, float hi);

private:
    std::uint32_t s_[4];
};

}  // namespace eng
