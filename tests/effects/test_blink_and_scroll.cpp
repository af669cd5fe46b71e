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
    EXPECT_LE(longest, 1.0f + 1.5f / 60);
}

TEST(ScrollScript, moves_along_its_own_rotated_axes) {
    struct Case {
        float rotation;
        eng::Vec2 expected;
    };
    const Case cases[] = {{0, {-3, 0}}, {90, {0, -3}}, {180, {3, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        eng::HeadlessDriver d(fixtures::options());
        eng::Object& o = d.world().create("cloud");
        o.set_local_rotation(c.rotation);
        o.add<ScrollScript>();
        d.step();  // created, then one second of frames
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
        atlas->texture_offset = {0.25f, 0.5f};
        d.world().create("collision").add_particles();
        d.world().create("partical1").add_particles();
        sky = &d.world().create("sky");
        sky->add_sprite().atlas = atlas;
    }
    eng::HeadlessDriver d{fixtures::options()};
    eng::Atlas* atlas = nullptr;
    eng::Object* sky = nullptr;
};

TEST_F(BgScroll, speed_zero_holds_the_offset_at_zero_not_at_the_saved_one) {
    sky->add<bgScrollling>();
    d.step(3);
    EXPECT_EQ(atlas->texture_offset, (eng::Vec2{0, 0}));
    EXPECT_EQ(d.particles_played("collision"), 1);
    EXPECT_EQ(d.world().find("partical1")->particles()->order, 50);
    EXPECT_TRUE(d.log().contains("X1 :0"));
}

TEST_F(BgScroll, offset_follows_the_clock_and_disabling_restores_the_saved_offset) {
    sky->add<bgScrollling>().speed = 0.3f;
    d.run_for(2);
    const float expected = static_cast<float>(std::fmod(d.world().time() * 0.3, 1.0));
    EXPECT_NEAR(atlas->texture_offset.x, expected, 1e-5);
    sky->set_active(false);
    EXPECT_EQ(atlas->texture_offset, (eng::Vec2{0.25f, 0.5f}));
    d.run_for(1);
    sky->set_active(true);
    d.step();
    EXPECT_NEAR(atlas->texture_offset.x, std::fmod(d.world().time() * 0.3, 1.0), 1e-5) << "jumps to the time-based place";
}

}  // namespace
