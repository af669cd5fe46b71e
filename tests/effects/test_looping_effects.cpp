#include <gtest/gtest.h>

#include <cmath>

#include "effects/looping_effects.h"
#include "support/fixtures.h"

namespace {

struct Probe {
    float rotation, scale_x, scale_y;
};

class LoopingEffects : public ::testing::Test {
protected:
    template <class Effect>
    eng::Object& with() {
        eng::Object& o = driver.world().create("thing");
        o.set_local_rotation(10);
        o.set_local_scale({1, 1, 1});
        o.add<Effect>();
        return o;
    }
    Probe at(eng::Object& o, float seconds) {
        driver.run_for(seconds);
        return {o.rotation(), o.local_scale().x, o.local_scale().y};
    }
    eng::HeadlessDriver driver{fixtures::options()};
};

// Linear ping-pong and loop positions, t seconds after the start: 0 at the start, 1 at the target.
float ping_pong(double t, double d) {
    const double p = std::fmod(t, 2 * d) / d;
    return static_cast<float>(p <= 1 ? p : 2 - p);
}
float looped(double t, double d) { return static_cast<float>(std::fmod(t, d) / d); }

// One frame starts the effect and runs its tween for that frame: after k frames, t = k / 60.
TEST_F(LoopingEffects, button_effect_turns_first_then_rocks_between_plus_and_minus_five_at_45_per_second) {
    eng::Object& o = with<ButtonEffect>();
    const double d = 20.0 / 45;  // +15 (turned by 5) to -5 at 45 degrees per second
    for (int k = 1; k <= 240; ++k) {
        driver.step();
        ASSERT_NEAR(o.rotation(), 15 - 20 * ping_pong(k / 60.0, d), 1e-3) << "frame " << k;
    }
}

TEST_F(LoopingEffects, loop_rotate_makes_no_turn_first_and_restarts_from_its_start_angle) {
    eng::Object& o = with<LoopRotate>();
    const double d = 1090.0 / 45;  // 10 to -1080
    for (int k = 1; k <= static_cast<int>(d * 60 * 2.5); ++k) {
        driver.step();
        ASSERT_NEAR(o.rotation(), 10 - 1090 * looped(k / 60.0, d), 2e-2) << "frame " << k;
    }
}

TEST_F(LoopingEffects, arrow_effect_squeezes_only_x) {
    eng::Object& o = with<ArrowEffect>();
    o.set_local_scale({1, 1.5f, 1});
    driver.step();
    const Probe p = at(o, 0.2f - 1.0f / 60);  // 0.02 of scale at 0.1 per second
    EXPECT_NEAR(p.scale_x, 0.98f, 1e-4);
    EXPECT_FLOAT_EQ(p.scale_y, 1.5f);
}

TEST_F(LoopingEffects, rotation_is_one_long_spin_and_scale_button_swells_to_110_percent) {
    eng::Object& spin = with<Rotation>();
    driver.step();
    EXPECT_NEAR(at(spin, 60).rotation, 15 - 20 * (60 + 1.0f / 60), 0.05);
    eng::Object& swell = with<ScaleBtnEffect>();
    driver.step();
    const Probe p = at(swell, 0.5f - 1.0f / 60);
    EXPECT_NEAR(p.scale_x, 1.1f, 1e-4);
    EXPECT_NEAR(p.scale_y, 1.1f, 1e-4);
}

}  // namespace
