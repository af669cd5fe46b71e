/*
 * Runs the blinking, drifting and texture-scrolling effects in a headless world, frame by frame,
 * and checks what they leave on their objects. The blink tests read the sprite's alpha after each
 * step and predict the first random wait from the seed. The drift test compares positions after
 * one second. The scrolling tests share a fixture with two sprites on one atlas, so they can show
 * that the offset belongs to the sprite, follows the world's clock and is given back when the
 * effect stops.
 */
#include <gtest/gtest.h>

#include "effects/blink_effect.h"
#include "effects/scroll_effects.h"
#include "support/fixtures.h"

namespace {

TEST(BlinkEffect, alternates_hidden_and_shown_for_random_spans_of_at_most_a_second) {
    eng::HeadlessDriver d(fixtures::options());
    eng::Object& o = d.world().create("lamp");
    o.add_sprite();
    o.add<BlinkEffect>();
    d.step();
    EXPECT_EQ(o.sprite()->tint.a, 0);
    int changes = 0;
    // The lamp was hidden by the step above, so counting starts from alpha 0.
    float last = 0, span = 0, longest = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        d.step();
        span += 1.0f / 60;
        if (o.sprite()->tint.a != last) {
            ++changes;
            last = o.sprite()->tint.a;
            longest = std::max(longest, span);
            span = 0;
        }
    }
    EXPECT_GT(changes, 30);
    // A wait of up to one second is seen to end on a whole frame, so it may run one frame over;
    // the other half frame absorbs rounding in the summed span.
    EXPECT_LE(longest, 1.0f + 1.5f / 60);
}

// Every wait counts from the frame that starts it: a hidden span shorter than a frame is
// still drawn once, the first one too, and a span never ends in the frame that began it.
TEST(BlinkEffect, a_wait_shorter_than_a_frame_still_shows_its_state_for_one_frame) {
    int short_first_waits = 0;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        // Works out the wait without running the effect. This holds as long as the world's dice
        // start from the same seed and the lamp's wait is the first draw. About one seed in sixty
        // passes, so 400 seeds give a handful.
        if (eng::Random(seed).range(0.0f, 1.0f) >= 1.0f / 60) continue;  // the lamp's first wait
        ++short_first_waits;
        SCOPED_TRACE(seed);
        eng::DriverOptions o = fixtures::options();
        o.seed = seed;
        eng::HeadlessDriver d(o);
        eng::Object& lamp = d.world().create("lamp");
        lamp.add_sprite();
        lamp.add<BlinkEffect>();
        d.step();
        EXPECT_EQ(lamp.sprite()->tint.a, 0) << "hidden on the frame that hides it";
        d.step();
        EXPECT_EQ(lamp.sprite()->tint.a, 1) << "shown on the next";
    }
    EXPECT_GT(short_first_waits, 0) << "no seed drew a wait shorter than a frame";
}

TEST(ScrollScript, moves_along_its_own_rotated_axes) {
    struct Case {
        float rotation;
        eng::Vec2 expected;
    };
    // The drift is 3 units a second along the object's own negative x axis. Turned by 90 degrees,
    // that axis points down, hence {0, -3}.
    const Case cases[] = {{0, {-3, 0}}, {90, {0, -3}}, {180, {3, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        eng::HeadlessDriver d(fixtures::options());
        eng::Object& o = d.world().create("cloud");
        o.set_local_rotation(c.rotation);
        o.add<ScrollScript>();
        d.step();  // created, then one second of frames
        // Back to the origin, so the distance covered in the creating frame is not counted.
        o.set_local_position({});
        d.run_for(1);
        EXPECT_NEAR(o.position().x, c.expected.x, 1e-3);
        EXPECT_NEAR(o.position().y, c.expected.y, 1e-3);
    }
}

class BgScroll : public ::testing::Test {
protected:
    void SetUp() override {
        atlas = d.world().assets().atlas("bg_clouds");
        ASSERT_NE(atlas, nullptr);
        d.world().create("collision").add_particles();
        d.world().create("partical1").add_particles();
        sky = &d.world().create("sky");
        sky->add_sprite().atlas = atlas;
        // Neither zero nor a value the tests scroll to, so a restored offset can be told from a
        // reset one.
        sky->sprite()->texture_offset = {0.25f, 0.5f};
        hill = &d.world().create("hill");
        hill->add_sprite().atlas = atlas;  // same atlas, not scrolled
    }
    eng::Vec2 offset() const { return sky->sprite()->texture_offset; }
    eng::HeadlessDriver d{fixtures::options()};
    eng::Atlas* atlas = nullptr;
    eng::Object* sky = nullptr;
    eng::Object* hill = nullptr;
};

TEST_F(BgScroll, speed_zero_holds_the_offset_at_zero_not_at_the_saved_one) {
    sky->add<bgScrollling>();
    d.step(3);
    EXPECT_EQ(offset(), (eng::Vec2{0, 0}));
    EXPECT_EQ(d.particles_played("collision"), 1);
    EXPECT_EQ(d.world().find("partical1")->particles()->order, 50);
    EXPECT_TRUE(d.log().contains("X1 :0"));
}

TEST_F(BgScroll, offset_follows_the_clock_and_disabling_restores_the_saved_offset) {
    sky->add<bgScrollling>().speed = 0.3f;
    d.run_for(2);
    // The offset is time times speed, with whole turns dropped: about 0.6 after two seconds at
    // 0.3.
    const float expected = static_cast<float>(std::fmod(d.world().time() * 0.3, 1.0));
    EXPECT_NEAR(offset().x, expected, 1e-5);
    // No step follows: the saved offset must be back as soon as the object is switched off.
    sky->set_active(false);
    EXPECT_EQ(offset(), (eng::Vec2{0.25f, 0.5f}));
    d.run_for(1);
    sky->set_active(true);
    d.step();
    EXPECT_NEAR(offset().x, std::fmod(d.world().time() * 0.3, 1.0), 1e-5) << "jumps to the time-based place";
}

TEST_F(BgScroll, scrolls_only_its_own_sprite_and_gives_the_offset_back_when_removed) {
    auto& scroll = sky->add<bgScrollling>();
    scroll.speed = 0.3f;
    d.run_for(1);
    EXPECT_GT(offset().x, 0.25f);
    EXPECT_EQ(hill->sprite()->texture_offset, (eng::Vec2{0, 0})) << "another sprite of the same atlas";
    sky->remove(scroll);
    EXPECT_EQ(offset(), (eng::Vec2{0.25f, 0.5f}));
    d.run_for(1);
    EXPECT_EQ(offset(), (eng::Vec2{0.25f, 0.5f}));
}

TEST_F(BgScroll, a_scrolling_sky_that_goes_with_its_scene_leaves_the_next_scenes_sprites_alone) {
    sky->add<bgScrollling>().speed = 0.3f;
    d.run_for(1);
    d.world().destroy(*sky);
    d.step();
    eng::Object& next_sky = d.world().create("sky");
    next_sky.add_sprite().atlas = atlas;
    d.step();
    EXPECT_EQ(next_sky.sprite()->texture_offset, (eng::Vec2{0, 0}));
    EXPECT_EQ(hill->sprite()->texture_offset, (eng::Vec2{0, 0}));
}

}  // namespace
