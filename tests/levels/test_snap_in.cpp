/*
 * Tests the rule that puts a dragged part into its slot, on small worlds built in code instead of
 * a scene file. Some tests call the placement method directly, to pin down the window, the
 * counters and the sounds; others move the pointer frame by frame, to show when the drag itself
 * tries a placement. A placement takes the drag behaviour off the part, so its absence is the
 * usual sign of success. It also calls a method on the level's controller by name, which is why
 * the tests set up a recording controller before a part can be placed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "levels/drag.h"
#include "support/fixtures.h"

using eng::Object;
using eng::Vec2;
using eng::Vec3;

namespace {

class SnapInTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GameManager is one shared instance that outlives each test's own driver and world, so
        // its counters must be cleared here.
        GameManager::reset_for_tests();
        fixtures::camera(w());
    }
    eng::World& w() { return driver.world(); }
    eng::HeadlessDriver driver{fixtures::options()};
};

// The offset must be below 0.5 on both x and y, so exactly 0.5 is refused. Depth is ignored, as
// the row with z at 100 shows, and NaN is refused because comparisons such as less-than are false
// for it.
TEST_F(SnapInTest, window_is_strict_half_width_on_x_and_y_only) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 offset;
        bool placed;
    };
    const Case cases[] = {
        {{0.49f, 0.49f, 0}, true},   {{-0.49f, -0.49f, 0}, true}, {{0.5f, 0, 0}, false},
        {{-0.5f, 0, 0}, false},      {{0, 0.5f, 0}, false},       {{0, -0.5f, 0}, false},
        {{0.2f, -0.3f, 100}, true},  {{nan, 0, 0}, false},        {{0, nan, 0}, false},
    };
    // These coordinates are exact in binary, so adding 0.5 gives a distance of exactly 0.5 and the
    // edge rows are not blurred by rounding.
    const Vec3 slot_at{1.5f, -0.75f, 0};
    int i = 0;
    for (const Case& c : cases) {
        const std::string name = "part" + std::to_string(++i);
        SCOPED_TRACE(name);
        Object& part = fixtures::part(w(), name, "items", slot_at + c.offset);
        fixtures::slot(w(), name + "a", slot_at);
        // One controller serves all rows, since they share a world.
        if (i == 1) fixtures::celebration(w(), "scene4_trainfix");
        auto& drag = part.add<s4_drag>();
        drag.place_egnine(name, name + "a");
        // After a placement the drag is no longer on the part, so the result is read from the part
        // and not through the reference above.
        EXPECT_EQ(part.get<s4_drag>() == nullptr, c.placed);
        EXPECT_EQ(part.collider() == nullptr, c.placed);
    }
}

// The first variant raises pick, the second pick_parts, and the third neither; it calls next_item
// where the others call go_back.
TEST_F(SnapInTest, each_variant_raises_its_counter_and_calls_its_controller) {
    struct Case {
        const char* controller;
        const char* call;
        int pick, pick_parts;
    };
    const Case cases[] = {{"scene3_bogie", "go_back", 1, 0},
                          {"scene4_trainfix", "go_back", 0, 1},
                          {"scene5_enginefix", "next_item", 0, 0}};
    for (int variant = 0; variant < 3; ++variant) {
        const Case& c = cases[variant];
        SCOPED_TRACE(c.controller);
        GameManager::reset_for_tests();
        // Each variant gets its own driver, so the reused names part2 and part2a cannot clash
        // between rounds.
        eng::HeadlessDriver d(fixtures::options());
        fixtures::camera(d.world());
        Object& part = fixtures::part(d.world(), "part2", variant == 0 ? "parts" : "items", {0, 0, 0});
        fixtures::slot(d.world(), "part2a", {0.1f, 0.1f, 0});
        auto& controller = fixtures::celebration(d.world(), c.controller);
        if (variant == 0) part.add<s3_drag>().place_sprites("part2", "part2a");
        if (variant == 1) part.add<s4_drag>().place_egnine("part2", "part2a");
        if (variant == 2) part.add<s5_drag>().place_egnine("part2", "part2a");
        // Comparing the whole list also rules out a second call or a different one.
        EXPECT_EQ(controller.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(GameManager::Instance().pick, c.pick);
        EXPECT_EQ(GameManager::Instance().pick_parts, c.pick_parts);
    }
}

TEST_F(SnapInTest, placement_happens_while_the_finger_is_down_and_celebrates_once) {
    Object& part = fixtures::part(w(), "part7", "items", {-3, -1, 0});
    Object& slot = fixtures::slot(w(), "part7a", {2, 1, 0});
    auto& controller = fixtures::celebration(w(), "scene4_trainfix");
    part.add<s4_drag>();
    // The drag needs a frame of its own before the press.
    driver.step();

    driver.press({-3, -1});
    driver.step();
    // Each step moves the finger by (0.5, 0.2). After step 9 it is at (1.5, 0.8), still 0.5 short
    // on x, and step 10 puts it on the slot. The loop ends as soon as the drag is gone.
    for (int i = 1; i <= 10 && part.get<s4_drag>(); ++i) {
        driver.move(Vec2{-3, -1} + (Vec2{2, 1} - Vec2{-3, -1}) * (i / 10.0f));
        driver.step();
    }
    ASSERT_EQ(part.get<s4_drag>(), nullptr) << "placed before the finger lifted";
    const Vec3 placed_at = part.position();
    EXPECT_EQ(part.parent(), w().find("new"));
    // The slot's sprite takes over from the part's: one goes fully transparent as the other
    // appears.
    EXPECT_EQ(part.sprite()->tint.a, 0);
    EXPECT_EQ(slot.sprite()->tint.a, 1);
    EXPECT_EQ(part.sprite()->order, 60);

    // The finger goes on and lifts: nothing follows, nothing more happens.
    driver.move({4, 2});
    driver.step(3);
    driver.release({4, 2});
    driver.step();
    EXPECT_EQ(part.position(), placed_at);
    EXPECT_EQ(controller.calls.size(), 1u);
    EXPECT_EQ(driver.particles_played("stars"), 1);
    ASSERT_EQ(driver.audio().plays.size(), 3u);
    EXPECT_EQ(driver.audio().plays[0].clip, "pop") << "the lift";
    // The exact clip varies, so only the start of its name is checked; rfind from position 0 is a
    // prefix test.
    EXPECT_EQ(driver.audio().plays[1].clip.rfind("random", 0), 0u);
    EXPECT_EQ(driver.audio().plays[2].clip.rfind("voice", 0), 0u);

    // The slot spins to 1080 in half a second and its shake settles back where it was.
    driver.run_for(1.1f);
    // Three full turns, and the angle is left at 1080 instead of being wrapped to 0.
    EXPECT_FLOAT_EQ(slot.rotation(), 1080);
    EXPECT_EQ(slot.position(), (Vec3{2, 1, 0}));
}

// A part belongs to the slot with its own name plus "a". Here part1 rests exactly on part2a for
// five frames and must stay draggable, with that slot still hidden.
TEST_F(SnapInTest, part_held_over_another_slot_is_never_placed) {
    Object& part = fixtures::part(w(), "part1", "items", {-3, 0, 0});
    fixtures::slot(w(), "part1a", {3, 0, 0});
    Object& other = fixtures::slot(w(), "part2a", {0, 0, 0});
    auto& controller = fixtures::celebration(w(), "scene4_trainfix");
    part.add<s4_drag>();
    driver.step();
    driver.press({-3, 0});
    driver.step();
    driver.move({0, 0});
    driver.step(5);
    EXPECT_NE(part.get<s4_drag>(), nullptr);
    EXPECT_EQ(other.sprite()->tint.a, 0);
    EXPECT_TRUE(controller.calls.empty());
}

// The window is tested only where a frame finds the part. The finger is at x = -1 and then 1, both
// outside the 0.5 limit, so crossing the slot in between does not count and the release sends the
// part home.
TEST_F(SnapInTest, a_sweep_that_no_frame_finds_inside_the_window_places_nothing) {
    Object& part = fixtures::part(w(), "part1", "items", {-3, 0, 0});
    fixtures::slot(w(), "part1a", {0, 0, 0});
    fixtures::celebration(w(), "scene4_trainfix");
    part.add<s4_drag>();
    driver.step();
    driver.press({-3, 0});
    driver.step();
    driver.move({-1, 0});
    driver.step();
    driver.move({1, 0});  // jumped over the slot between two frames
    driver.step();
    driver.release({1, 0});
    driver.step();
    EXPECT_NE(part.get<s4_drag>(), nullptr);
    EXPECT_EQ(part.position(), (Vec3{-3, 0, 0}));
}

TEST_F(SnapInTest, two_placements_draw_independent_sounds) {
    fixtures::celebration(w(), "scene4_trainfix");
    std::vector<std::string> clips;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "p" + std::to_string(i);
        Object& part = fixtures::part(w(), name, "items", {0, 0, 0});
        fixtures::slot(w(), name + "a", {0, 0, 0});
        // Placing without a pointer means no "pop" is played, which the split below would
        // otherwise count as a voice.
        part.add<s4_drag>().place_egnine(name, name + "a");
    }
    std::set<std::string> cheers, voices;
    for (auto& p : driver.audio().plays) (p.clip[0] == 'r' ? cheers : voices).insert(p.clip);
    // Forty draws must give at least 9 different cheers and 5 different voices, so a fixed choice
    // would fail.
    EXPECT_GT(cheers.size(), 8u);
    EXPECT_GT(voices.size(), 4u);
}

}  // namespace
