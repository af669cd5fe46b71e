#include "platform/core/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/base/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "support/heap_count.h"

using eng::Axes;
using eng::Ease;
using eng::Loop;
using eng::Object;
using eng::Vec3;

namespace {

constexpr float kFrame = 1 / 60.f;

// Records completions; `react` is what the completion goes on to do.
struct Receiver : eng::Behaviour {
    // One entry per call, so the size is the number of completions and an entry is the argument
    // that came with it, which may be null.
    std::vector<Object*> calls;
    std::function<void(Object*)> react;
    void done(Object* argument) {
        // Recorded before react runs, so the call is counted whatever react goes on to do.
        calls.push_back(argument);
        if (react) react(argument);
    }
    // A completion finds done() by the string in this table, not by its C++ name. The table is
    // static because the returned span merely points at it and has to stay valid after the return.
    std::span<const eng::Method> methods() const override {
        static const eng::Method table[] = {eng::method<&Receiver::done>("done")};
        return table;
    }
};

class TweenTest : public ::testing::Test {
protected:
    eng::World world;
    // Bound to the world's own tweens, so world must stay declared above it: members are
    // initialised in the order of their declaration.
    eng::Tweens& tweens = world.tweens();

    Object& make(const char* name, Vec3 at = {}) {
        Object& o = world.create(name);
        o.set_local_position(at);
        return o;
    }
    Receiver& receiver_on(Object& o) { return o.add<Receiver>(); }
    // Advances the tweens without the rest of a frame, so objects destroyed meanwhile are not
    // swept.
    void steps(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) tweens.step(dt);
    }
    // Runs whole frames, including the sweep at their end that drops the tweens of destroyed
    // objects and then frees the objects.
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
};

// --- timing ---

struct StepRate {
    float dt;
    int steps;  // of a 1 s tween, up to and including the one that completes it
};

TEST_F(TweenTest, one_second_tween_lands_exactly_on_its_target_on_its_last_step) {
    // Float frame steps that sum a hair short of 1 s (1/50.f) must not cost a frame.
    for (const StepRate rate : {StepRate{1 / 60.f, 60}, StepRate{1 / 50.f, 50}, StepRate{1 / 30.f, 30},
                                StepRate{0.1f, 10}, StepRate{0.25f, 4}}) {
        Object& o = make("pick", {1, 2, 3});
        Receiver& r = receiver_on(o);
        tweens.move(o, {.x = 8.26f, .y = -1.02f}).time(1).then(o, "done");
        // One step short of the end the object must not be there yet and nothing may have been
        // called; with the single step after it, this pins the landing to one exact step.
        steps(rate.steps - 1, rate.dt);
        EXPECT_NE(o.position().x, 8.26f) << "dt " << rate.dt;
        EXPECT_TRUE(r.calls.empty()) << "dt " << rate.dt;
        steps(1, rate.dt);
        EXPECT_EQ(o.position(), (Vec3{8.26f, -1.02f, 3})) << "dt " << rate.dt;
        EXPECT_EQ(r.calls.size(), 1u) << "dt " << rate.dt;
        // Half a second or more beyond the end, so that a completion fired a second time would
        // show.
        steps(30, rate.dt);
        EXPECT_EQ(r.calls.size(), 1u) << "dt " << rate.dt;
        EXPECT_EQ(tweens.count(o), 0u);
        o.destroy();
    }
}

TEST_F(TweenTest, a_new_tween_waits_for_the_next_step_and_defaults_to_ease_out_expo) {
    Object& o = make("o");
    // Starting a tween does not touch the object: x is still 0 until the first step.
    tweens.move(o, {.x = 10});
    EXPECT_EQ(o.position().x, 0);
    steps(30);
    // Default 1 s easeOutExpo: at 0.5 s, 1 - 2^-5 of the way (within a frame's float sum).
    EXPECT_NEAR(o.position().x, 10 * (1 - std::pow(2.0f, -5)), 1e-4);
}

TEST_F(TweenTest, each_kind_reaches_its_exact_target) {
    Object& o = make("o", {1, 1, 1});
    o.set_local_scale({2, 2, 2});
    o.set_local_rotation(10);
    // Back and elastic curves run past the target on their way, and the targets are not round in
    // binary. The exact comparisons below hold if the last step writes the target itself instead
    // of a computed value. The scale leaves z out, so it stays 2.
    tweens.move(o, {.x = 0.3f, .y = -0.7f, .z = 0.1f}).time(0.5f).ease(Ease::easeOutBack);
    tweens.scale(o, {.x = 1.1f, .y = 0.9f}).time(0.5f).ease(Ease::easeOutElastic);
    tweens.rotate(o, -1440).time(0.5f).ease(Ease::linear);
    steps(30);
    EXPECT_EQ(o.local_position(), (Vec3{0.3f, -0.7f, 0.1f}));
    EXPECT_EQ(o.local_scale(), (Vec3{1.1f, 0.9f, 2}));
    EXPECT_EQ(o.local_rotation(), -1440);
    EXPECT_EQ(tweens.active_count(), 0u);
}

// A colour tween eases all four channels of a sprite's tint, or of a text's colour where there
// is no sprite, from the colour at its start; an object with neither is refused.
TEST_F(TweenTest, colour_eases_a_tint_or_a_text_colour_and_lands_on_its_target) {
    Object& sprite = make("sprite");
    sprite.add_sprite().tint = {1, 1, 1, 1};
    Object& text = make("text");
    text.add_text().color = {0, 0, 0, 0};
    tweens.colour(sprite, {0.2f, 0.4f, 0.6f, 0}).time(1).delay(0.5f).ease(Ease::linear);
    tweens.colour(text, {1, 0.5f, 0.25f, 1}).time(2).ease(Ease::easeInQuad).loop(Loop::ping_pong);
    steps(30);  // the sprite's delay is over; the text a quarter of its way out
    EXPECT_NEAR(sprite.sprite()->tint.r, 1, 1e-6);
    EXPECT_NEAR(text.text()->color.r, 0.0625f, 1e-4);
    EXPECT_NEAR(text.text()->color.a, 0.0625f, 1e-4);
    steps(30);  // halfway
    EXPECT_NEAR(sprite.sprite()->tint.r, 0.6f, 1e-4);
    EXPECT_NEAR(sprite.sprite()->tint.g, 0.7f, 1e-4);
    EXPECT_NEAR(sprite.sprite()->tint.b, 0.8f, 1e-4);
    EXPECT_NEAR(sprite.sprite()->tint.a, 0.5f, 1e-4);
    EXPECT_NEAR(text.text()->color.g, 0.125f, 1e-4);
    steps(30);
    EXPECT_EQ(sprite.sprite()->tint, (eng::Color{0.2f, 0.4f, 0.6f, 0}));
    steps(30);  // at the turn (2 s): the text's target, exactly
    EXPECT_EQ(text.text()->color, (eng::Color{1, 0.5f, 0.25f, 1}));
    steps(60);  // 3 s, half the way back, retraces the way out at 1 s
    EXPECT_NEAR(text.text()->color.b, 0.0625f, 1e-4);

    eng::LogCapture log;
    Object& bare = make("bare");
    EXPECT_FALSE(tweens.colour(bare, {1, 0, 0, 1}).running());
    ASSERT_EQ(log.texts(eng::LogLevel::error).size(), 1u);
    EXPECT_NE(log.texts(eng::LogLevel::error)[0].find("\"bare\""), std::string::npos);
}

// --- axes ---

TEST_F(TweenTest, axes_left_out_keep_their_value_and_may_be_driven_by_another_tween) {
    Object& o = make("o", {1, 2, 3});
    tweens.move(o, {.x = 5}).time(1).ease(Ease::linear);
    tweens.move(o, {.y = -4}).time(0.5f).ease(Ease::easeInQuad);
    // A quarter second: x is a quarter along its linear second, 1 + 4 * 0.25 = 2, and y is halfway
    // through its half second, where the squared ease gives 0.25 of the way, 2 - 1.5 = 0.5.
    steps(15);
    EXPECT_NEAR(o.position().x, 1 + 4 * 0.25f, 1e-4);
    EXPECT_NEAR(o.position().y, 2 - 6 * 0.25f, 1e-4);  // easeInQuad at 0.5
    EXPECT_EQ(o.position().z, 3);
    // The y tween ends at step 30 in the middle of this run; y must then stay at -4 while x goes
    // on.
    steps(45);
    EXPECT_EQ(o.position(), (Vec3{5, -4, 3}));
}

// --- loops ---

struct LoopCase {
    const char* name;
    Loop loop;
    Ease ease;
    // Seconds for one way; a ping-pong needs twice this to be back at the start.
    float duration;
    float dt;
    int cycles;
};

// Loop and ping-pong: the value at every whole cycle is the start, ping-pong's turning points
// are the target, and a point inside the last cycle equals the same point inside the first.
// Steps are exact binary fractions, except one row at the float 1/60 the game runs at.
TEST_F(TweenTest, loops_keep_their_timing_over_hundreds_of_cycles) {
    const LoopCase cases[] = {
        {"loop linear 1/64", Loop::loop, Ease::linear, 0.5f, 1 / 64.f, 400},
        {"ping-pong sine 1/64", Loop::ping_pong, Ease::easeInOutSine, 0.5f, 1 / 64.f, 400},
        {"loop linear 1/60", Loop::loop, Ease::linear, 1, 1 / 60.f, 300},
        {"ping-pong cubic 1/32", Loop::ping_pong, Ease::easeOutCubic, 0.75f, 1 / 32.f, 300},
        {"ping-pong sine 1/128", Loop::ping_pong, Ease::easeInOutSine, 0.25f, 1 / 128.f, 500},
        // Elastic sits 2^-11 off its end just short of 1: the turning point must land on it.
        {"ping-pong elastic 1/60", Loop::ping_pong, Ease::easeOutElastic, 1, 1 / 60.f, 50},
    };
    for (const LoopCase& c : cases) {
        Object& o = make("o", {1, 0, 0});
        tweens.move(o, {.x = 3}).time(c.duration).ease(c.ease).loop(c.loop);
        const double period = c.loop == Loop::ping_pong ? 2.0 * c.duration : c.duration;
        // Rounded, not cut off: the float 1/60 is a hair above the true value, so 1 / dt comes to
        // 59.999997 and a plain cast would give 59 steps. A ping-pong of 0.5 s at 1/64 has a
        // period of 1 s, 64 steps and a quarter of 16.
        const int per_cycle = static_cast<int>(std::lround(period / c.dt));
        const int quarter = per_cycle / 4;
        // Stops a quarter into the first cycle to note the value there, then finishes that cycle,
        // so the loop below begins on a whole cycle.
        steps(quarter, c.dt);
        const float first_quarter = o.position().x;
        steps(per_cycle - quarter, c.dt);
        for (int k = 1; k <= c.cycles; ++k) {
            EXPECT_NEAR(o.position().x, 1, 1e-4) << c.name << " cycle " << k;
            if (c.loop == Loop::ping_pong) {
                // Half a ping-pong period is its turning point, where x must be at the target 3.
                // The other half brings it back to 1 for the check at the top of the next round.
                steps(per_cycle / 2, c.dt);
                EXPECT_NEAR(o.position().x, 3, 1e-4) << c.name << " cycle " << k;
                steps(per_cycle - per_cycle / 2, c.dt);
            } else {
                steps(per_cycle, c.dt);
            }
            // A drift would otherwise print a line for hundreds of cycles. HasFailure() looks at
            // the whole test, so after a failure the later cases also stop after one cycle.
            if (::testing::Test::HasFailure()) break;
        }
        // A quarter into the cycle after the last one: a timing error summed over hundreds of
        // cycles would show here as a value off first_quarter.
        steps(quarter, c.dt);
        EXPECT_NEAR(o.position().x, first_quarter, 1e-4) << c.name;
        EXPECT_EQ(tweens.count(o), 1u) << c.name;
        o.destroy();
        // No world frame runs in this test, so the tweens of the destroyed object are dropped by
        // hand before the next case.
        tweens.drop_destroyed();
    }
}

// At the very start of a cycle (the delay just over, or a loop just round) the value is
// the start value whatever the ease (easeInExpo is 2^-10 at 0, not 0), and steps of no time
// leave it there: an inline step that skipped the check would move it.
TEST_F(TweenTest, the_first_instant_of_a_cycle_is_the_start_value_through_steps_of_no_time) {
    struct StartCase {
        const char* name;
        float delay;
        Loop loop;
        int quarters;  // steps of 0.25 s that bring the phase back to 0
    };
    const StartCase cases[] = {
        {"after its delay", 0.5f, Loop::none, 2},
        {"looped round", 0, Loop::loop, 2},
        {"ping-ponged round", 0, Loop::ping_pong, 4},
    };
    for (const StartCase& c : cases) {
        Object& o = make("o", {1, 0, 0});
        tweens.move(o, {.x = 3}).time(0.5f).delay(c.delay).ease(Ease::easeInExpo).loop(c.loop);
        steps(c.quarters, 0.25f);
        EXPECT_EQ(o.position().x, 1) << c.name;
        steps(3, 0);
        EXPECT_EQ(o.position().x, 1) << c.name;
        steps(1, 0.25f);  // half way: 2^-5 of the way
        EXPECT_FLOAT_EQ(o.position().x, 1.0625f) << c.name;
        o.destroy();
        tweens.drop_destroyed();
    }
}

struct EndCase {
    const char* name;
    float duration;
    Ease ease;
    Loop loop;
};

// Short or over an hour long: a quarter and three quarters of the way the value follows the
// ease, 2e-5 s short of the end it is still the ease, and within the end's slack it is the
// exact target (a ping-pong's turning point) or, looping, the start of the next cycle.
// Elastic and bounce are off their end by up to 2^-10 just short of it, so a step that let
// a phase round up to 1 reach the curve would land beside the target.
TEST_F(TweenTest, the_last_hair_of_a_cycle_follows_the_ease_whatever_the_duration) {
    const EndCase cases[] = {
        {"1 s elastic", 1, Ease::easeOutElastic, Loop::none},
        {"32 s elastic", 32, Ease::easeOutElastic, Loop::none},
        {"5000 s elastic", 5000, Ease::easeOutElastic, Loop::none},
        {"5000 s ping-pong elastic", 5000, Ease::easeOutElastic, Loop::ping_pong},
        {"32 s ping-pong sine", 32, Ease::easeInOutSine, Loop::ping_pong},
        {"3600 s looping bounce", 3600, Ease::easeOutBounce, Loop::loop},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object& o = make("o");
        tweens.move(o, {.x = 10}).time(c.duration).ease(c.ease).loop(c.loop);
        const float d = c.duration;
        // Exact binary steps, then one float: their sum in double is exact.
        const float parts[] = {d / 4, d / 2, d / 4 - 0.125f, 0.125f - 2e-5f};
        const float checked_after[] = {0.25f, 0.75f};
        double elapsed = 0;
        for (int k = 0; k < 4; ++k) {
            steps(1, parts[k]);
            elapsed += parts[k];
            if (k < 2) { EXPECT_NEAR(o.position().x, 10 * eng::apply_ease(c.ease, checked_after[k]), 1e-4) << k; }
        }
        EXPECT_NEAR(o.position().x, 10 * eng::apply_ease(c.ease, static_cast<float>(elapsed / d)), 1e-4);
        steps(1, 1.5e-5f);
        EXPECT_EQ(o.position().x, c.loop == Loop::loop ? 0 : 10);
        EXPECT_EQ(tweens.count(o), c.loop == Loop::none ? 0u : 1u);
        o.destroy();
        tweens.drop_destroyed();
    }
}

TEST_F(TweenTest, ping_pong_way_back_retraces_the_way_out) {
    Object& o = make("o");
    tweens.move(o, {.x = 1}).time(1).ease(Ease::easeOutExpo).loop(Loop::ping_pong);
    std::vector<float> out;  // out[k]: after k + 1 steps of 1/64 s
    for (int k = 0; k < 64; ++k) {
        steps(1, 1 / 64.f);
        out.push_back(o.position().x);
    }
    EXPECT_EQ(out.back(), 1);  // the turning point is the exact target
    // After 64 + m steps the value must equal the one after 64 - m steps, which is out[63 - m].
    // For m = 1 that is out[62], taken after 63 steps.
    for (int m = 1; m < 64; ++m) {  // 1 + m/64 s mirrors 1 - m/64 s
        steps(1, 1 / 64.f);
        EXPECT_NEAR(o.position().x, out[static_cast<std::size_t>(63 - m)], 1e-6) << m;
    }
    // Step 128 closes the period, and x must be exactly 0, not merely near it.
    steps(1, 1 / 64.f);
    EXPECT_EQ(o.position().x, 0);
}

// --- speed ---

struct SpeedCase {
    const char* name;
    std::function<void(eng::Tweens&, Object&)> start;
    // Distance divided by speed, times 60. The move over (3, 4) covers 5 units at 5 a second, so
    // 60 steps; the turn of 90 degrees at 45 a second takes 120.
    int steps;  // at 60 steps a second
};

TEST_F(TweenTest, speed_sets_the_duration_from_the_distance_at_the_start) {
    // In the last two cases the later call decides: time(9) then speed(6) over 3 units gives 0.5 s
    // or 30 steps, while speed(6) then time(2) gives 120.
    const SpeedCase cases[] = {
        {"move 3-4-5 at 5/s", [](eng::Tweens& t, Object& o) { t.move(o, {.x = 3, .y = 4}).speed(5); }, 60},
        {"move one axis ignores the others",
         [](eng::Tweens& t, Object& o) { t.move(o, {.y = 1.5f}).speed(3); }, 30},
        {"rotate -90 at 45/s", [](eng::Tweens& t, Object& o) { t.rotate(o, -90).speed(45); }, 120},
        {"scale 1 -> 2 at 0.5/s", [](eng::Tweens& t, Object& o) { t.scale(o, {.x = 2}).speed(0.5f); }, 120},
        {"speed after time wins", [](eng::Tweens& t, Object& o) { t.move(o, {.x = 3}).time(9).speed(6); }, 30},
        {"time after speed wins", [](eng::Tweens& t, Object& o) { t.move(o, {.x = 3}).speed(6).time(2); }, 120},
    };
    for (const SpeedCase& c : cases) {
        Object& o = make("o");
        c.start(tweens, o);
        int n = 0;
        // The limit of 1000 turns a tween that does not end into a failed check instead of a test
        // that hangs.
        while (tweens.count(o) > 0 && n < 1000) {
            steps(1);
            ++n;
        }
        EXPECT_EQ(n, c.steps) << c.name;
        o.destroy();
        tweens.drop_destroyed();
    }
}

TEST_F(TweenTest, speed_uses_the_distance_from_where_the_delay_left_the_object) {
    Object& o = make("o");
    tweens.move(o, {.x = 4}).speed(2).delay(0.5f);
    steps(10);
    o.set_position({3, 0, 0});  // 1 unit left: 0.5 s instead of 2 s
    // 20 steps use up the rest of the 30-step delay and 29 more go into the 0.5 s move, so exactly
    // one step is missing.
    steps(20 + 29);
    EXPECT_EQ(tweens.count(o), 1u);
    steps(1);
    EXPECT_EQ(tweens.count(o), 0u);
    EXPECT_EQ(o.position().x, 4);
}

// --- delay ---

TEST_F(TweenTest, start_value_is_read_when_the_delay_has_passed) {
    Object& o = make("o");
    tweens.move(o, {.x = 10}).time(1).delay(0.5f).ease(Ease::linear);
    steps(15);
    o.set_position({5, 1, 0});
    // 15 + 14 = 29 steps, one short of the half-second delay.
    steps(14);
    EXPECT_EQ(o.position(), (Vec3{5, 1, 0}));  // untouched during the delay
    steps(1 + 30);                             // delay over, then half the time
    // The start was read as 5 when the delay ended, so halfway to 10 is 7.5; a start read when the
    // tween was created would give 5.
    EXPECT_NEAR(o.position().x, 7.5f, 1e-4);
    EXPECT_EQ(o.position().y, 1);
    steps(30);
    EXPECT_EQ(o.position().x, 10);
}

// --- world and local ---

struct SpaceCase {
    const char* name;
    std::function<void(eng::Tweens&, Object&)> start;
    std::function<void(const Object&)> check;
};

TEST_F(TweenTest, world_targets_follow_a_moved_rotated_scaled_parent_and_local_ones_ignore_it) {
    // The parent turns by 90 and doubles x and y, so world and local results differ: a world
    // rotation of 120 is a local 30, and a world x scale of 1 is a local 0.5. With local() the
    // same numbers go into the local transform unchanged.
    const SpaceCase cases[] = {
        {"move world",
         [](eng::Tweens& t, Object& c) { t.move(c, {.x = -1, .y = 5}); },
         [](const Object& c) {
             EXPECT_NEAR(c.position().x, -1, 1e-5);
             EXPECT_NEAR(c.position().y, 5, 1e-5);
             EXPECT_NEAR(c.position().z, 1.5f, 1e-6);  // untouched
         }},
        {"move local",
         [](eng::Tweens& t, Object& c) { t.move(c, {.x = 2}).local(); },
         [](const Object& c) { EXPECT_EQ(c.local_position(), (Vec3{2, 0, 0.5f})); }},
        {"rotate world",
         [](eng::Tweens& t, Object& c) { t.rotate(c, 120); },
         [](const Object& c) {
             EXPECT_FLOAT_EQ(c.rotation(), 120);
             EXPECT_FLOAT_EQ(c.local_rotation(), 30);
         }},
        {"rotate local",
         [](eng::Tweens& t, Object& c) { t.rotate(c, 120).local(); },
         [](const Object& c) { EXPECT_EQ(c.local_rotation(), 120); }},
        {"scale world",
         [](eng::Tweens& t, Object& c) { t.scale(c, {.x = 1, .y = 3}); },
         [](const Object& c) {
             EXPECT_FLOAT_EQ(c.world_scale().x, 1);
             EXPECT_FLOAT_EQ(c.world_scale().y, 3);
             EXPECT_FLOAT_EQ(c.local_scale().x, 0.5f);
         }},
        {"scale local",
         [](eng::Tweens& t, Object& c) { t.scale(c, {.x = 1, .y = 3}).local(); },
         [](const Object& c) { EXPECT_EQ(c.local_scale(), (Vec3{1, 3, 1})); }},
    };
    for (const SpaceCase& c : cases) {
        // Puts the child at world (10, 2, 1.5): its local (1, 0) is doubled and turned onto the y
        // axis, and the z values 1 and 0.5 add up. The move in world space names no z, which must
        // stay 1.5.
        Object& parent = make("parent", {10, 0, 1});
        parent.set_local_rotation(90);
        parent.set_local_scale({2, 2, 1});
        Object& child = world.create("child", &parent);
        child.set_local_position({1, 0, 0.5f});
        c.start(tweens, child);
        // None of the cases sets a time, so the default of one second applies and 60 steps finish
        // the tween.
        steps(60);
        SCOPED_TRACE(c.name);
        c.check(child);
        parent.destroy();
        tweens.drop_destroyed();
    }
}

TEST_F(TweenTest, world_move_starts_from_the_world_position) {
    Object& parent = make("parent", {10, 0, 0});
    parent.set_local_rotation(90);
    Object& child = world.create("child", &parent);
    child.set_local_position({1, 0, 0});  // world (10, 1)
    tweens.move(child, {.x = 20}).time(1).ease(Ease::linear);
    steps(30);
    // Halfway from world x 10 to 20. Starting from the local x of 1 would give 10.5. Under the
    // turned parent this world x movement runs along the child's local y, while its world y must
    // stay 1.
    EXPECT_NEAR(child.position().x, 15, 1e-4);
    EXPECT_NEAR(child.position().y, 1, 1e-4);
}

// --- completions ---

struct CompletionCase {
    const char* name;
    // What the completion does, given the world, the tweened object and the receiver's object.
    std::function<void(eng::World&, Object& target, Object& receiver)> react;
};

// Whatever a completion does to tweens and objects, it fires once and the next frames run.
TEST_F(TweenTest, completion_fires_once_whatever_it_does) {
    const CompletionCase cases[] = {
        {"nothing", [](eng::World&, Object&, Object&) {}},
        {"starts a tween of its object",
         [](eng::World& w, Object& t, Object&) { w.tweens().move(t, {.x = -3}).time(0.5f); }},
        {"starts a looping tween with a completion",
         [](eng::World& w, Object& t, Object& r) {
             // Turning round is not completing: this tween swings for many periods in the 120
             // frames below, and a call from it would raise the count above one.
             w.tweens().scale(t, {.x = 2}).time(0.1f).loop(Loop::ping_pong).then(r, "done");
         }},
        {"stops tweens of its object", [](eng::World& w, Object& t, Object&) { w.tweens().stop_all(t); }},
        {"destroys its object", [](eng::World&, Object& t, Object&) { t.destroy(); }},
        {"destroys the receiver", [](eng::World&, Object&, Object& r) { r.destroy(); }},
        {"clears all tweens", [](eng::World& w, Object&, Object&) { w.tweens().clear(); }},
        {"steps the tweens", [](eng::World& w, Object&, Object&) { w.tweens().step(1); }},
        {"creates many tweens",
         [](eng::World& w, Object& t, Object&) {
             // A thousand tweens started from inside a step, so whatever holds the tweens must
             // cope with growing while that step is still going on.
             for (int i = 0; i < 1000; ++i) w.tweens().rotate(t, static_cast<float>(i));
         }},
    };
    for (const CompletionCase& c : cases) {
        // A world per case, because some reactions destroy objects or clear the tweens and would
        // otherwise reach into the next case.
        eng::World w;
        Object& target = w.create("target");
        Object& other = w.create("other");  // its tween finishes in the same step
        Object& slow = w.create("slow");    // runs on at its own pace
        Object& host = w.create("host");
        int fired = 0;  // out here: the receiver may be destroyed
        // The reaction holds references to locals of this round, so the world and fired have to
        // outlive it; they do, as both are declared earlier in the same block.
        host.add<Receiver>().react = [&](Object*) {
            ++fired;
            c.react(w, target, host);
        };
        w.tweens().move(other, {.x = 1}).time(0.5f);
        w.tweens().move(slow, {.x = 4}).time(2).ease(Ease::linear);
        w.tweens().move(target, {.x = 1}).time(0.5f).then(host, "done");
        // 29 frames leave the half-second tweens one frame short, so the next frame is the one
        // that completes them.
        for (int i = 0; i < 29; ++i) w.frame(kFrame);
        EXPECT_EQ(fired, 0) << c.name;
        w.frame(kFrame);
        EXPECT_EQ(fired, 1) << c.name;
        EXPECT_EQ(other.position().x, 1) << c.name;
        // After clear() the slow tween is gone and there is nothing to measure. Otherwise it must
        // be at 1, a quarter of 4 after 0.5 of its 2 s. If step(1) inside the completion had
        // advanced it, it would be at 3.
        if (w.tweens().has(slow)) {
            EXPECT_NEAR(slow.position().x, 1, 1e-4) << c.name;
        }
        // Two more seconds, long enough for tweens started by the reaction to end and for the
        // sweep to remove what it destroyed.
        for (int i = 0; i < 120; ++i) w.frame(kFrame);
        EXPECT_EQ(fired, 1) << c.name;
    }
}

// Tweens of one kind step together; a completion's pause, stop or destroy must still reach
// the tweens after it in that same step.
TEST_F(TweenTest, what_a_completion_does_reaches_the_later_tweens_of_the_same_step) {
    const CompletionCase cases[] = {
        {"pauses the later one", [](eng::World& w, Object& later, Object&) { w.tweens().pause_all(later); }},
        {"stops the later one", [](eng::World& w, Object& later, Object&) { w.tweens().stop_all(later); }},
        {"destroys the later one", [](eng::World&, Object& later, Object&) { later.destroy(); }},
        {"destroys the later one's receiver", [](eng::World&, Object&, Object& host) { host.destroy(); }},
    };
    for (const CompletionCase& c : cases) {
        eng::World w;
        Object& first = w.create("first");
        Object& later = w.create("later");
        Object& host = w.create("host");
        Object& first_host = w.create("first host");
        first_host.add<Receiver>().react = [&](Object*) { c.react(w, later, host); };
        host.add<Receiver>();
        w.tweens().move(first, {.x = 1}).time(0.5f).ease(Ease::linear).then(first_host, "done");
        w.tweens().move(later, {.x = 4}).time(2).ease(Ease::linear).then(host, "done");
        for (int i = 0; i < 29; ++i) w.tweens().step(kFrame);
        EXPECT_NEAR(later.position().x, 0.96667f, 1e-4) << c.name;
        w.tweens().step(kFrame);  // first completes
        EXPECT_EQ(first.position().x, 1) << c.name;
        EXPECT_NEAR(later.position().x, 0.96667f, 1e-4) << c.name;
        w.tweens().step(kFrame);
        EXPECT_NEAR(later.position().x, 0.96667f, 1e-4) << c.name;
    }
}

TEST_F(TweenTest, a_tween_started_in_a_completion_first_steps_in_the_next_call) {
    Object& o = make("o");
    Receiver& r = receiver_on(o);
    // Starts from the 1 that the finished tween has just written, so the way back begins at the
    // target and not at a value from before the last step.
    r.react = [&](Object*) { tweens.move(o, {.x = 0}).time(1).ease(Ease::linear); };
    tweens.move(o, {.x = 1}).time(0.5f).then(o, "done");
    steps(30);
    ASSERT_EQ(r.calls.size(), 1u);
    // Still exactly 1: the new tween took no share of the step in which it was started.
    EXPECT_EQ(o.position().x, 1);
    EXPECT_EQ(tweens.count(o), 1u);
    steps(1);
    EXPECT_NEAR(o.position().x, 1 - kFrame, 1e-6);
}

TEST_F(TweenTest, completion_passes_its_argument_and_unknown_names_call_nothing_but_say_so) {
    Object& o = make("o");
    Object& arg = make("arg");
    Receiver& r = receiver_on(o);
    eng::log().start_capture();
    tweens.move(o, {.x = 1}).time(0.1f).then(o, "done", &arg);
    tweens.move(o, {.y = 1}).time(0.1f).then(o, "no_such_method", &arg);
    steps(6);
    eng::log().stop_capture();
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0], &arg);
    EXPECT_EQ(o.position().y, 1);
    // A misspelt step would halt a chained sequence: one line names the object and the step.
    EXPECT_EQ(eng::log().captured_texts(eng::LogLevel::error),
              (std::vector<std::string>{"tween completion: nothing on \"o\" answers \"no_such_method\""}));
}

TEST_F(TweenTest, a_completion_whose_receiver_went_in_the_same_step_calls_nothing_and_logs_nothing) {
    Object& first = make("first");
    Object& second = make("second");
    Receiver& r = receiver_on(first);
    Receiver& gone = receiver_on(second);
    r.react = [&](Object*) { second.destroy(); };
    tweens.move(first, {.x = 1}).time(0.1f).then(first, "done");
    tweens.move(second, {.x = 1}).time(0.1f).then(second, "done");
    eng::log().start_capture();
    steps(6);
    eng::log().stop_capture();
    EXPECT_EQ(r.calls.size(), 1u);
    EXPECT_TRUE(gone.calls.empty());
    EXPECT_TRUE(eng::log().captured_texts(eng::LogLevel::error).empty());
}

TEST_F(TweenTest, a_destroyed_argument_reaches_the_completion_as_null) {
    for (const int frames_before_end : {20, 0}) {  // swept long before, or destroyed just now
        SCOPED_TRACE(frames_before_end);
        eng::World w;
        Object& o = w.create("o");
        Object& arg = w.create("arg");
        std::vector<Object*> got;
        o.add<Receiver>().react = [&](Object* a) { got.push_back(a); };
        w.tweens().move(o, {.x = 1}).time(0.5f).then(o, "done", &arg);
        // In both rounds the tween ends on frame 30. With 20 the argument is destroyed after 9
        // frames and 21 follow; with 0 it is destroyed after 29 and just the last frame follows,
        // with no sweep in between.
        for (int i = 0; i < 29 - frames_before_end; ++i) w.frame(kFrame);
        arg.destroy();
        for (int i = 0; i < frames_before_end + 1; ++i) w.frame(kFrame);
        // One call with null: losing the argument does not cancel the completion, unlike losing
        // the receiver.
        EXPECT_EQ(got, std::vector<Object*>{nullptr});
    }
}

// A sequence of steps makes its tweens in play, where nothing may allocate: not even a name
// longer than a std::string keeps in place (15 characters here, 10 in the browser's build).
TEST_F(TweenTest, a_completion_with_a_long_method_name_fires_and_allocates_nothing) {
    Object& o = make("o");
    struct LongName : eng::Behaviour {
        int calls = 0;
        void bring_the_next_part_onto_the_tray() { ++calls; }
        std::span<const eng::Method> methods() const override {
            static const eng::Method table[] = {
                eng::method<&LongName::bring_the_next_part_onto_the_tray>("bring_the_next_part_onto_the_tray")};
            return table;
        }
    };
    LongName& b = o.add<LongName>();
    const test_support::HeapCount heap;
    tweens.move(o, {.x = 1}).time(0.1f).then(&b, "bring_the_next_part_onto_the_tray");
    steps(6);
    EXPECT_EQ(heap.allocations(), 0);
    EXPECT_EQ(b.calls, 1);
}

// A name longer than a completion keeps is said at once, not cut to one that might answer.
TEST_F(TweenTest, a_completion_name_too_long_to_keep_is_logged_and_calls_nothing) {
    eng::LogCapture log;
    Object& o = make("o");
    Receiver& r = receiver_on(o);
    const std::string longest(63, 'd'), too_long = "done" + std::string(60, '_');
    tweens.move(o, {.x = 1}).time(0.1f).then(o, longest);
    tweens.move(o, {.y = 1}).time(0.1f).then(o, too_long);
    steps(6);
    EXPECT_TRUE(r.calls.empty());
    ASSERT_EQ(log.texts(eng::LogLevel::error).size(), 2u);
    EXPECT_NE(log.texts(eng::LogLevel::error)[0].find("longer name than any method has"), std::string::npos);
    EXPECT_NE(log.texts(eng::LogLevel::error)[1].find("answers \"" + longest + "\""), std::string::npos);
}

// --- destroyed objects ---

TEST_F(TweenTest, tweens_of_a_destroyed_target_or_receiver_end_silently) {
    for (const bool destroy_receiver : {false, true}) {
        SCOPED_TRACE(destroy_receiver ? "receiver destroyed" : "target destroyed");
        eng::World w;
        Object& target = w.create("target");
        Object& host = w.create("host");
        host.add<Receiver>().react = [](Object*) { ADD_FAILURE() << "completion of an ended tween"; };
        w.tweens().move(target, {.x = 1}).time(0.5f).then(host, "done");
        // Has no receiver, so it tells the two rounds apart: it must run on when the host is
        // destroyed and end when the target is.
        w.tweens().rotate(target, 90).time(0.5f).loop(Loop::loop);
        for (int i = 0; i < 10; ++i) w.frame(kFrame);
        (destroy_receiver ? host : target).destroy();
        // The destroyed object still exists until the sweep at the end of the frame, so its
        // position can be read here and after the step.
        const float x = target.position().x;
        w.tweens().step(kFrame);  // before the end-of-frame sweep: skipped
        EXPECT_EQ(target.position().x, x);
        EXPECT_EQ(w.tweens().count(target), destroy_receiver ? 1u : 0u);  // the loop has no receiver
        for (int i = 0; i < 60; ++i) w.frame(kFrame);
        EXPECT_EQ(w.tweens().count(target), destroy_receiver ? 1u : 0u);
    }
}

TEST_F(TweenTest, a_tween_of_an_object_destroyed_between_frames_never_touches_it) {
    Object& o = make("o");
    tweens.move(o, {.x = 1}).time(0.5f);
    // Five frames put the tween in the middle of its way, so it is still live when its object is
    // destroyed.
    frames(5);
    o.destroy();
    frames(1);  // sweep: tweens dropped, then the object's memory freed
    EXPECT_EQ(tweens.active_count(), 0u);
    frames(60);  // (an address sanitizer build catches any access)
}

TEST_F(TweenTest, a_tween_of_a_destroyed_object_is_refused) {
    Object& o = make("o");
    o.destroy();
    // A refused start still returns a handle, which can be asked and simply reports that it is not
    // running.
    eng::Tween t = tweens.move(o, {.x = 1});
    EXPECT_FALSE(t.running());
    EXPECT_EQ(tweens.active_count(), 0u);
}

// --- pause, resume, stop ---

TEST_F(TweenTest, paused_tweens_hold_their_value_and_resume_where_they_were) {
    Object& o = make("o");
    Object& bystander = make("bystander");
    Receiver& r = receiver_on(o);
    tweens.move(o, {.x = 1}).time(1).ease(Ease::linear).then(o, "done");
    tweens.rotate(o, 90).time(1).ease(Ease::linear);
    tweens.move(bystander, {.x = 1}).time(1).ease(Ease::linear);
    steps(30);
    tweens.pause_all(o);
    EXPECT_EQ(tweens.paused_count(o), 2u);
    const float x = o.position().x, rot = o.rotation();
    // Two seconds, twice the duration: a pause that let time pass unseen would finish the tweens
    // or make them jump on resuming.
    steps(120);
    EXPECT_EQ(o.position().x, x);
    EXPECT_EQ(o.rotation(), rot);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(bystander.position().x, 1);  // others ran on
    tweens.resume_all(o);
    EXPECT_EQ(tweens.paused_count(o), 0u);
    // 30 + 15 steps of running time make 0.75 of the second; the 120 paused steps do not count.
    steps(15);
    EXPECT_NEAR(o.position().x, 0.75f, 1e-4);
    steps(15);
    EXPECT_EQ(o.position().x, 1);
    EXPECT_EQ(o.rotation(), 90);
    EXPECT_EQ(r.calls.size(), 1u);
}

TEST_F(TweenTest, stop_removes_the_tweens_of_one_object_without_completion) {
    Object& o = make("o");
    Object& bystander = make("bystander");
    Receiver& r = receiver_on(o);
    eng::Tween t = tweens.move(o, {.x = 1}).time(1).ease(Ease::linear).then(o, "done");
    tweens.scale(o, {.x = 2}).loop(Loop::loop);
    // This tween moves another object but reports to the receiver on o. stop_all(o) goes by the
    // tweened object, so it must survive and still deliver its completion.
    tweens.move(bystander, {.x = 1}).time(1).then(o, "done");
    steps(30);
    const float x = o.position().x;
    tweens.stop_all(o);
    EXPECT_FALSE(t.running());
    EXPECT_EQ(tweens.count(o), 0u);
    EXPECT_EQ(tweens.active_count(), 1u);
    steps(60);
    // Unlike a shake, a stopped move leaves the object where it was, neither at the start nor at
    // the target.
    EXPECT_EQ(o.position().x, x);
    EXPECT_EQ(r.calls.size(), 1u);  // the bystander's only
}

TEST_F(TweenTest, a_handle_keeps_reaching_its_tween_after_earlier_ones_end) {
    Object& o = make("o");
    tweens.move(o, {.y = 1}).time(0.1f);
    eng::Tween late = tweens.move(o, {.x = 1}).time(1);
    // The first tween ends at step 6 and is removed, so the handle taken after it has to find its
    // own tween although an earlier one is gone.
    steps(10);
    ASSERT_TRUE(late.running());
    late.time(2).ease(Ease::linear);  // changed while running: half the old pace from here
    steps(50);
    // 60 steps in total are 1 s of the new 2 s, so x is at half. The time already run and the
    // original start both stay valid when the duration is changed.
    EXPECT_NEAR(o.position().x, 0.5f, 1e-4);
}

// --- shake ---

TEST_F(TweenTest, shake_stays_within_its_amount_and_ends_exactly_at_the_start) {
    for (const Ease e : {Ease::easeOutBounce, Ease::linear, Ease::easeOutExpo}) {
        SCOPED_TRACE(eng::ease_name(e));
        Object& o = make("o", {0.3f, -0.7f, 2});
        tweens.shake(o, {0.03f, 0.05f}).time(1).ease(e);
        float max_x = 0, max_y = 0;
        // Looks at the 59 steps before the last and keeps the largest distance from the start on x
        // and y; z must not shake.
        for (int i = 0; i < 59; ++i) {
            steps(1);
            const Vec3 p = o.position();
            max_x = std::max(max_x, std::fabs(p.x - 0.3f));
            max_y = std::max(max_y, std::fabs(p.y + 0.7f));
            EXPECT_EQ(p.z, 2);
        }
        // The lower bounds make sure the object really shakes; without them one that stood still
        // would pass the limits below.
        EXPECT_GT(max_x, 0.01f);
        EXPECT_GT(max_y, 0.015f);
        EXPECT_LE(max_x, 0.03f + 1e-6f);
        EXPECT_LE(max_y, 0.05f + 1e-6f);
        steps(1);
        // Compared exactly: the final step must put back the stored start, not subtract an offset
        // and leave a rounding error.
        EXPECT_EQ(o.position(), (Vec3{0.3f, -0.7f, 2}));
        EXPECT_EQ(tweens.count(o), 0u);
        o.destroy();
        tweens.drop_destroyed();
    }
}

TEST_F(TweenTest, shake_is_the_same_every_time) {
    std::vector<Vec3> paths[2];
    for (auto& path : paths) {
        Object& o = make("o");
        tweens.shake(o, {0.1f, 0.1f}).time(0.5f);
        for (int i = 0; i < 30; ++i) {
            steps(1);
            path.push_back(o.position());
        }
    }
    // Exact equality of float positions over two runs, so the offsets must not depend on a random
    // source, the object or the time already run.
    EXPECT_EQ(paths[0], paths[1]);
}

TEST_F(TweenTest, shake_during_a_move_shakes_around_the_moving_point_and_ends_at_its_target) {
    Object& o = make("o");
    tweens.shake(o, {0.05f, 0.05f}).time(0.5f).ease(Ease::linear);  // created first, still applied last
    tweens.move(o, {.x = 4}).time(1).ease(Ease::linear);
    // The move alone would be at exactly 1 here. The shake adds its offset on top of that, up to
    // 0.05 to either side.
    steps(15);
    EXPECT_NEAR(o.position().x, 1, 0.05f + 1e-5);
    EXPECT_NE(o.position().x, 1);
    steps(15);
    // The shake ends at step 30 and must leave x at the 2 the move has reached, not return it to
    // the 0 where the shake began.
    EXPECT_NEAR(o.position().x, 2, 1e-5);  // shake over
    EXPECT_EQ(o.position().y, 0);
    steps(30);
    EXPECT_EQ(o.position(), (Vec3{4, 0, 0}));
}

TEST_F(TweenTest, a_shake_started_during_a_shake_still_rests_at_the_first_start) {
    Object& o = make("o", {1, 1, 0});
    tweens.shake(o, {0.1f, 0.1f}).time(1);
    steps(7);
    ASSERT_NE(o.position(), (Vec3{1, 1, 0}));
    // Starts while the object is off its resting point. It replaces the first shake, as the count
    // of 1 shows, and has to take over that shake's start instead of the shaken position.
    tweens.shake(o, {0.1f, 0.1f}).time(0.5f);
    steps(1);
    EXPECT_EQ(tweens.count(o), 1u);
    steps(29);
    EXPECT_EQ(o.position(), (Vec3{1, 1, 0}));
}

TEST_F(TweenTest, stopping_a_shake_puts_the_object_back_at_rest) {
    Object& o = make("o", {1, 1, 0});
    tweens.shake(o, {0.1f, 0.1f}).time(1);
    steps(7);
    ASSERT_NE(o.position(), (Vec3{1, 1, 0}));
    // Stopping has to undo the offset, since the object would otherwise stay wherever the last
    // step had shaken it.
    tweens.stop_all(o);
    EXPECT_EQ(o.position(), (Vec3{1, 1, 0}));
}

TEST_F(TweenTest, a_world_shake_of_a_child_moves_it_by_world_units) {
    Object& parent = make("parent");
    parent.set_local_scale({4, 4, 1});
    parent.set_local_rotation(90);
    Object& child = world.create("child", &parent);
    // Under a parent scaled by 4 and turned by 90 a world x offset of 0.05 is a local y offset of
    // 0.0125. Used as a local amount, 0.05 would shift the child by up to 0.2 along world y, which
    // the two checks in the loop would catch.
    tweens.shake(child, {0.05f, 0}).time(1).ease(Ease::linear);
    float max_x = 0;
    for (int i = 0; i < 59; ++i) {
        steps(1);
        EXPECT_NEAR(child.position().y, 0, 1e-6);
        max_x = std::max(max_x, std::fabs(child.position().x));
    }
    EXPECT_GT(max_x, 0.02f);
    EXPECT_LE(max_x, 0.05f + 1e-6f);
    steps(1);
    // The child began at the local origin and must be back there exactly, without rounding left
    // over from converting between world and local.
    EXPECT_EQ(child.local_position(), (Vec3{}));
}

// --- bad input ---

TEST_F(TweenTest, bad_input_is_logged_and_changes_nothing_else) {
    eng::LogCapture log;
    Object* missing = world.find("no_such_object");
    // The chained calls after a refused start must be harmless, because scripts write the whole
    // chain without checking the handle first.
    eng::Tween t = tweens.move(missing, {.x = 1}).time(1).then(missing, "done");
    EXPECT_FALSE(t.running());
    EXPECT_EQ(tweens.active_count(), 0u);

    Object& o = make("o");
    tweens.move(o, {.x = 1}).time(-1);      // ends at once
    tweens.move(o, {.y = 1}).speed(0).time(0.5f);  // speed refused; the time stands
    // A time that is not a number and a negative delay both count as none: z is at its target
    // after one step.
    tweens.move(o, {.z = 1}).time(std::nanf("")).delay(-3);
    steps(1);
    EXPECT_EQ(o.position().x, 1);
    EXPECT_EQ(o.position().z, 1);
    // The half second set after the refused speed still holds, so y is under way now and arrives
    // at step 30.
    EXPECT_NE(o.position().y, 1);
    steps(29);
    EXPECT_EQ(o.position().y, 1);
    // Five errors fit one for the chain on the missing object and one each for time(-1), speed(0),
    // the time that is not a number and delay(-3).
    EXPECT_EQ(log.texts(eng::LogLevel::error).size(), 5u);
}

}  // namespace
