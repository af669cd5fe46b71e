#include <gtest/gtest.h>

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
        GameManager::reset_for_tests();
        fixtures::camera(w());
    }
    eng::World& w() { return driver.world(); }
    // Attaches the drag behaviour and lets its first frame run.
    template <class T>
    T& attach(Object& part) {
        T& d = part.add<T>();
        driver.step();
        return d;
    }
    eng::HeadlessDriver driver{fixtures::options()};
};

TEST_F(DragTest, tap_without_move_lifts_and_puts_back_at_once) {
    Object& part = fixtures::part(w(), "part7", "items", {1, 1, 2}, 45);
    Object& slot = fixtures::slot(w(), "part7a", {-3, 2, 0});
    fixtures::celebration(w(), "scene4_trainfix");
    w().tweens().scale(part, {.x = 2}).time(10);
    attach<s4_drag>(part);

    driver.press({1.2f, 1.1f});
    driver.step();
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

    driver.press({1.4f, 0.7f});  // near the part's lower right corner
    driver.step();
    for (Vec2 finger : {Vec2{2, -1}, Vec2{3.5f, 0.25f}, Vec2{-1, 1.5f}}) {
        driver.move(finger);
        driver.step();
        EXPECT_NEAR(part.position().x, finger.x - 0.4f, 1e-4);
        EXPECT_NEAR(part.position().y, finger.y + 0.3f, 1e-4);
        EXPECT_EQ(part.position().z, 0);
    }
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

    driver.drag({2, 2}, {3, -1});
    EXPECT_EQ(part.position(), (Vec3{1, 1, 0}));
}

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
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_NE(part.collider(), nullptr);
}

TEST_F(DragTest, bare_drag_follows_and_stays_where_released) {
    Object& part = fixtures::part(w(), "thing", "yellows", {0, 0, 1}, 45);
    attach<Drag>(part);
    driver.drag({0, 0}, {2, 1});
    EXPECT_EQ(part.position(), (Vec3{2, 1, 0}));
    EXPECT_EQ(part.sprite()->order, 45);
}

TEST_F(DragTest, parts_level_drag_shows_hint_arrow_and_accepts_common_items_by_name) {
    Object& arrow = w().create("Arrow");
    arrow.add_sprite().tint = Color::white(0);
    arrow.set_local_position({4, 4, 1});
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
            EXPECT_EQ(arrow.local_position().x, 0.09f);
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
    EXPECT_EQ(arrow.get<LeftArrowEffect>(), nullptr);
    EXPECT_EQ(w().tweens().count(arrow), 0u);
    driver.step(30);  // the bob starts and runs in its first frame: 30 frames make half a second
    EXPECT_NEAR(arrow.position().y, 1.8f, 1e-3);  // 0.2 below the spot at the end of a leg
    EXPECT_NEAR(arrow.position().x, 1.0f, 1e-4);
    driver.run_for(0.5f);
    EXPECT_NEAR(arrow.position().y, 2.0f, 1e-3);
}

}  // namespace
