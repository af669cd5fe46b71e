#include <gtest/gtest.h>

#include <algorithm>

#include "levels/drag.h"
#include "support/fixtures.h"

using eng::Color;
using eng::Object;
using eng::Vec2;
using eng::Vec3;

namespace {

class DragTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The GameManager is a single shared object that outlives a test, so state left by an
        // earlier one is cleared first.
        GameManager::reset_for_tests();
        fixtures::camera(w());
    }
    eng::World& w() { return driver.world(); }
    // Attaches the drag behaviour and lets its first frame run.
    template <class T>
    T& attach(Object& part) {
        T& d = part.add<T>();
        // The part's home is taken in this frame, so it must already stand where it should return
        // to.
        driver.step();
        return d;
    }
    eng::HeadlessDriver driver{fixtures::options()};
};

TEST_F(DragTest, tap_without_move_lifts_and_puts_back_at_once) {
    Object& part = fixtures::part(w(), "part7", "items", {1, 1, 2}, 45);
    Object& slot = fixtures::slot(w(), "part7a", {-3, 2, 0});
    fixtures::celebration(w(), "scene4_trainfix");
    // A long tween gives the lift something to pause; it must still be running when the part is
    // put down.
    w().tweens().scale(part, {.x = 2}).time(10);
    attach<s4_drag>(part);

    driver.press({1.2f, 1.1f});
    driver.step();
    // Lifting raises the draw order from 45 to 60, pauses the part's tweens and shows the slot at
    // half strength; the release undoes all three.
    EXPECT_EQ(part.sprite()->order, 60);
    EXPECT_EQ(w().tweens().paused_count(part), 1u);
    EXPECT_FLOAT_EQ(slot.sprite()->tint.a, 0.5f);

    driver.release({1.2f, 1.1f});
    driver.step();
    EXPECT_EQ(part.sprite()->order, 45);
    EXPECT_EQ(w().tweens().paused_count(part), 0u);
    EXPECT_FLOAT_EQ(slot.sprite()->tint.a, 0.0f);
    EXPECT_EQ(part.position(), (Vec3{1, 1, 2}));
}

TEST_F(DragTest, grab_offset_is_kept_and_z_is_zero_while_held) {
    Object& part = fixtures::part(w(), "part7", "items", {1, 1, 3});
    fixtures::slot(w(), "part7a", {-4, 2, 0});
    fixtures::celebration(w(), "scene4_trainfix");
    attach<s4_drag>(part);

    // The finger is (0.4, -0.3) from the part's centre, and that offset stays: with the finger at
    // (2, -1) the part is at (1.6, -0.7).
    driver.press({1.4f, 0.7f});  // near the part's lower right corner
    driver.step();
    for (Vec2 finger : {Vec2{2, -1}, Vec2{3.5f, 0.25f}, Vec2{-1, 1.5f}}) {
        driver.move(finger);
        driver.step();
        EXPECT_NEAR(part.position().x, finger.x - 0.4f, 1e-4);
        EXPECT_NEAR(part.position().y, finger.y + 0.3f, 1e-4);
        EXPECT_EQ(part.position().z, 0);
    }
    // The part is let go at (-1.4, 1.8), well away from its slot at (-4, 2), so it goes home and
    // gets back the z of 3 it lost while held.
    driver.release({-1, 1.5f});
    driver.step();
    EXPECT_EQ(part.position(), (Vec3{1, 1, 3}));
}

TEST_F(DragTest, returns_to_first_frame_position_not_to_where_it_was_picked_up) {
    Object& part = fixtures::part(w(), "part7", "items", {1, 1, 0});
    fixtures::slot(w(), "part7a", {-4, 2, 0});
    fixtures::celebration(w(), "scene4_trainfix");
    attach<s4_drag>(part);
    part.set_local_position({2, 2, 0});  // moved after the first frame, as a tween would

    // The press is where the part now stands, yet the return goes to (1, 1), its place when the
    // behaviour first ran.
    driver.drag({2, 2}, {3, -1});
    EXPECT_EQ(part.position(), (Vec3{1, 1, 0}));
}

// The tag decides whether a part is lifted, matched and returned; following the finger does not
// depend on it. With "parts" the order stays 45, the tween keeps running and the slot stays
// hidden.
TEST_F(DragTest, wrongly_tagged_part_follows_the_finger_but_is_never_lifted_or_returned) {
    Object& part = fixtures::part(w(), "part7", "parts", {1, 1, 0}, 45);
    Object& slot = fixtures::slot(w(), "part7a", {3, -1, 0});
    auto& controller = fixtures::celebration(w(), "scene4_trainfix");
    w().tweens().scale(part, {.x = 2}).time(10);
    attach<s4_drag>(part);

    driver.press({1, 1});
    driver.step();
    EXPECT_EQ(part.sprite()->order, 45);
    EXPECT_EQ(w().tweens().paused_count(part), 0u);
    EXPECT_EQ(slot.sprite()->tint.a, 0);
    driver.move({3, -1});  // right onto its slot: still not tested
    driver.step();
    driver.release({3, -1});
    driver.step();
    EXPECT_EQ(part.position(), (Vec3{3, -1, 0}));
    // No call to the controller and a collider still in place show that lying exactly on the slot
    // did not count as a fit.
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_NE(part.collider(), nullptr);
}

TEST_F(DragTest, bare_drag_follows_and_stays_where_released) {
    Object& part = fixtures::part(w(), "thing", "yellows", {0, 0, 1}, 45);
    attach<Drag>(part);
    driver.drag({0, 0}, {2, 1});
    // The z of 1 became 0 during the drag and stays so, because the bare drag has no home to
    // return to.
    EXPECT_EQ(part.position(), (Vec3{2, 1, 0}));
    EXPECT_EQ(part.sprite()->order, 45);
}

TEST_F(DragTest, parts_level_drag_shows_hint_arrow_and_accepts_common_items_by_name) {
    Object& arrow = w().create("Arrow");
    arrow.add_sprite().tint = Color::white(0);
    arrow.set_local_position({4, 4, 1});
    w().create("arrow_spot").set_local_position({1.5f, -0.5f, 10});  // where the scene wants it
    struct Case {
        const char* name;
        const char* tag;
        bool lifted;
    };
    const Case cases[] = {{"piece", "greens", true}, {"common_item2", "whatever", true}, {"piece2", "items", false}};
    float x = -4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object& part = fixtures::part(w(), c.name, c.tag, {x, -2, 0});
        attach<s2_drag>(part);
        driver.press({x, -2});
        driver.step(2);
        EXPECT_EQ(part.sprite()->order == 60, c.lifted);
        if (c.lifted) {
            EXPECT_EQ(arrow.local_position().x, 1.5f);
            EXPECT_NEAR(arrow.local_position().y, -0.5f, 0.2f);  // bobbing below the spot
            EXPECT_EQ(arrow.local_position().z, 0);
            EXPECT_EQ(arrow.sprite()->tint.a, 1);
            EXPECT_NE(arrow.get<DownArrowEffect>(), nullptr);
        }
        driver.release({x, -2});
        driver.step();
        EXPECT_EQ(arrow.sprite()->tint.a, 0);
        x += 2;
    }
}

TEST_F(DragTest, down_arrow_restarts_its_bob_from_the_new_spot) {
    Object& arrow = w().create("Arrow");
    arrow.add_sprite();
    arrow.add<LeftArrowEffect>();
    Object& part = fixtures::part(w(), "p", "reds", {0, 0, 0});
    auto& drag = attach<s2_drag>(part);
    driver.step(10);
    drag.downArrow(1, 2);
    // The old effect and its tweens must be gone as soon as the call returns, with no frame in
    // between, or two movements would pull at the arrow.
    EXPECT_EQ(arrow.get<LeftArrowEffect>(), nullptr);
    EXPECT_EQ(w().tweens().count(arrow), 0u);
    driver.step(30);  // the bob starts and runs in its first frame: 30 frames make half a second
    EXPECT_NEAR(arrow.position().y, 1.8f, 1e-3);  // 0.2 below the spot at the end of a leg
    EXPECT_NEAR(arrow.position().x, 1.0f, 1e-4);
    // Another half second is the second leg, which brings the arrow back up to the spot at y 2.
    driver.run_for(0.5f);
    EXPECT_NEAR(arrow.position().y, 2.0f, 1e-3);
}

// Plays asked for, whether or not the fixture knows the clip.
int asked(const eng::RecordingAudio& audio, const std::string& clip) {
    return static_cast<int>(std::count_if(audio.plays.begin(), audio.plays.end(),
                                          [&](const auto& p) { return p.clip == clip; }));
}

// A part let go in the wrong place is back in its place at once for the level's rules (its
// position and collider); only its picture glides there in 0.3 s, easeOutBack, with a soft
// "try again". A tap makes neither; catching it mid-glide brings the picture under the finger.
TEST_F(DragTest, a_wrong_drop_is_back_at_once_and_its_picture_glides_home_with_a_try_again) {
    struct Case {
        const char* name;
        Vec2 let_go_at;  // the finger carries the grabbed point (the part's centre) here
        bool glides, try_again;
    };
    // The edges: a try again from 0.3 carried, a glide from 0.02.
    const Case cases[] = {{"carried away", {3, -1}, true, true},
                          {"carried just far enough for a try again", {1.31f, 1}, true, true},
                          {"carried not quite far enough", {1, 1.29f}, true, false},
                          {"nudged", {1.1f, 1.0f}, true, false},
                          {"moved just far enough to glide", {1.03f, 1}, true, false},
                          {"moved too little to glide", {1, 1.01f}, false, false},
                          {"tapped", {1, 1}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::HeadlessDriver d{fixtures::options()};
        fixtures::camera(d.world());
        Object& part = fixtures::part(d.world(), "part7", "items", {1, 1, 0}, 45);
        fixtures::slot(d.world(), "part7a", {-3, 2, 0});
        fixtures::celebration(d.world(), "scene4_trainfix");
        part.add<s4_drag>();
        d.step();
        d.press({1, 1});
        d.step();
        d.move(c.let_go_at);
        d.step();
        d.release(c.let_go_at);
        d.step();  // the release, then the first frame of the glide
        EXPECT_EQ(part.position(), (Vec3{1, 1, 0})) << "back for the rules at once";
        EXPECT_EQ(asked(d.audio(), "try_again"), c.try_again ? 1 : 0);
        const Vec2 away = c.let_go_at - Vec2{1, 1};
        // The glide's first frame (the release frame's), its middle and its end.
        const auto expect_left = [&](float t) {
            const float left = c.glides && t < 0.3f ? 1 - eng::apply_ease(eng::Ease::easeOutBack, t / 0.3f) : 0;
            EXPECT_NEAR(part.sprite()->draw_offset.x, away.x * left, 1e-3) << t;
            EXPECT_NEAR(part.sprite()->draw_offset.y, away.y * left, 1e-3) << t;
        };
        expect_left(1.0f / 60);
        d.run_for(0.15f - 1.0f / 60);
        expect_left(0.15f);
        d.run_for(0.15f);
        expect_left(0.3f);
    }
}

TEST_F(DragTest, caught_mid_glide_the_picture_comes_back_under_the_finger) {
    Object& part = fixtures::part(w(), "part7", "items", {1, 1, 0}, 45);
    fixtures::slot(w(), "part7a", {-3, 2, 0});
    fixtures::celebration(w(), "scene4_trainfix");
    attach<s4_drag>(part);
    driver.drag({1, 1}, {3, 3});
    driver.release({3, 3});
    driver.run_for(0.1f);
    ASSERT_FALSE(part.sprite()->draw_offset == (Vec2{0, 0}));
    // The press is at home and not where the picture is seen, because the collider is already back
    // there.
    driver.press({1, 1});
    driver.step();
    EXPECT_EQ(part.sprite()->draw_offset, (Vec2{0, 0}));
    // As long as a whole glide, so an old one still running underneath would have moved the
    // picture or finished by now.
    driver.run_for(0.3f);
    EXPECT_EQ(part.sprite()->draw_offset, (Vec2{0, 0})) << "the old glide does not come back";
    EXPECT_EQ(asked(driver.audio(), "pop"), 2) << "each lift pops";
}

}  // namespace
