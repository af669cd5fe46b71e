// The delivery level on its real scene file, with a scripted finger: pieces that miss the
// conveyor go back, pieces that touch it ride away while the finger is still down, and the
// level ends once however quickly the three arrive.
#include <gtest/gtest.h>

#include "levels/drag.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "state/scene_list.h"
#include "support/playthrough.h"

using eng::Object;
using eng::Vec2;

namespace {

class Delivery : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::reset_for_tests();
        GameManager::Instance().red = true;
        p.load(scenes::train_delivery);
        // Offering: the red pieces are draggable and the camera has settled on them.
        ASSERT_TRUE(p.play_until([&] { return find("red3")->get<s1_drag>() && camera_x() == 7.33f; }, 15, false));
    }
    Object* find(const char* name) { return p.world().find(name); }
    float camera_x() { return p.world().main_camera()->position().x; }
    eng::HeadlessDriver& d() { return p.driver(); }

    // The finger goes down on the piece's centre and moves to `to` over `frames`, staying down.
    void hold_and_move(Object* piece, Vec2 to, int frames) {
        const Vec2 from = piece->position().xy();
        d().press(from);
        p.step(false);
        for (int i = 1; i <= frames; ++i) {
            d().move(from + (to - from) * (static_cast<float>(i) / frames));
            p.step(false);
        }
    }
    void lift(Vec2 at) {
        d().release(at);
        p.step(false);
    }
    int rotate_tweens(const char* name) { return static_cast<int>(p.world().tweens().count(find(name))); }

    fixtures::Playthrough p;
};

TEST_F(Delivery, a_piece_released_away_from_the_track_goes_back_and_can_be_tried_again) {
    Object* barrel = find("red2");
    const eng::Vec3 rest = barrel->position();
    hold_and_move(barrel, {5.2f, 2.2f}, 12);
    EXPECT_EQ(barrel->sprite()->order, 60);
    EXPECT_EQ(p.world().tweens().paused_count(barrel), 1u) << "its pulse waits while it is held";
    lift({5.2f, 2.2f});
    EXPECT_FLOAT_EQ(barrel->position().x, rest.x);
    EXPECT_FLOAT_EQ(barrel->position().y, rest.y);
    EXPECT_EQ(barrel->sprite()->order, 45);
    EXPECT_EQ(p.world().tweens().paused_count(barrel), 0u);
    p.driver().run_for(3);
    EXPECT_EQ(find("delivered")->child_count(), 0);
    EXPECT_EQ(d().particles_played("stars"), 0);
    EXPECT_FALSE(find("track1")->animator()->is_playing());

    // Second try, straight down: delivered while the finger is still on the glass.
    hold_and_move(barrel, {rest.x, -2.6f}, 24);
    ASSERT_TRUE(p.world().pointer_held());
    EXPECT_EQ(barrel->get<s1_drag>(), nullptr);
    EXPECT_EQ(barrel->collider(), nullptr);
    EXPECT_EQ(d().particles_played("stars"), 1);
    for (const char* track : {"track1", "track2", "track3"}) EXPECT_TRUE(find(track)->animator()->is_playing()) << track;
    EXPECT_EQ(rotate_tweens("gear1"), 1);
    EXPECT_EQ(rotate_tweens("gear12"), 1);
    const Vec2 handed_over = barrel->position().xy();
    lift({rest.x, -2.6f});
    EXPECT_GT(barrel->position().x, handed_over.x) << "riding on, not put back";
    EXPECT_LT(barrel->position().y, rest.y - 1);
    p.driver().run_for(2.05f);
    EXPECT_EQ(barrel->parent(), find("delivered"));
    EXPECT_NEAR(barrel->position().x, 18.78f, 1e-4);
    EXPECT_NEAR(barrel->position().y, -1.67f, 1e-4);
    EXPECT_EQ(d().particles_played("wakeup_stars"), 0) << "one of three is not the end";
}

TEST_F(Delivery, three_pieces_delivered_in_quick_succession_end_the_level_once) {
    for (const char* name : {"red1", "red2", "red3"}) {
        Object* piece = find(name);
        const Vec2 below{piece->position().x, -2.6f};
        hold_and_move(piece, below, 4);
        lift(below);
        EXPECT_EQ(piece->collider(), nullptr) << name;
    }
    // All three ride at once; each delivery started a spin of its own on every gear.
    EXPECT_EQ(rotate_tweens("gear5"), 3);
    ASSERT_TRUE(p.play_until([&] { return find("delivered")->child_count() == 3; }, 2.5f, false));
    p.step(false);
    EXPECT_EQ(d().particles_played("wakeup_stars"), 1);
    EXPECT_EQ(d().audio().count("end_scene"), 1);
    EXPECT_NE(find("touch_track")->collider(), nullptr) << "until \"next\" has arrived";

    p.driver().run_for(1.05f);
    Object* next = find("next");
    EXPECT_NEAR(next->local_position().x, 3.39f, 1e-4);
    EXPECT_NEAR(next->local_position().y, -1.98f, 1e-4);
    EXPECT_EQ(find("touch_track")->collider(), nullptr);
    p.driver().run_for(3);
    EXPECT_EQ(d().particles_played("wakeup_stars"), 1);
    EXPECT_EQ(d().audio().count("end_scene"), 1);
    EXPECT_EQ(p.world().load_requests().back(), scenes::train_delivery);

    const Vec2 at = next->position().xy();
    d().press(at);
    p.step(false);
    lift(at);
    EXPECT_EQ(p.world().load_requests().back(), scenes::train_fix);
}

TEST(DeliveryCamera, pans_right_and_back_then_settles_on_the_colour_and_green_stays_put) {
    struct Case {
        bool GameManager::*flag;
        float settles_at;
    };
    const Case cases[] = {{&GameManager::yellow, 3.08f},
                          {&GameManager::green, 0.48f},
                          {&GameManager::black, 9.57f},
                          {&GameManager::red, 7.33f}};
    for (const Case& c : cases) {
        GameManager::reset_for_tests();
        GameManager::Instance().*c.flag = true;
        fixtures::Playthrough p;
        p.load(scenes::train_delivery);
        float right_most = 0;
        bool moved_after_offer = false;
        float at_offer = 0;
        bool offered = false;
        p.play_until(
            [&] {
                const float x = p.world().main_camera()->position().x;
                right_most = std::max(right_most, x);
                const bool now = p.world().find("green1")->get<s1_drag>() || p.world().find("yellow1")->get<s1_drag>() ||
                                 p.world().find("black1")->get<s1_drag>() || p.world().find("red1")->get<s1_drag>();
                if (now && !offered) offered = true, at_offer = x;
                if (offered && x != at_offer) moved_after_offer = true;
                return false;
            },
            12, false);
        SCOPED_TRACE(c.settles_at);
        ASSERT_TRUE(offered);
        EXPECT_FLOAT_EQ(right_most, 9.57f);
        EXPECT_FLOAT_EQ(at_offer, 0.48f) << "the pan back ends where the level began";
        EXPECT_EQ(moved_after_offer, c.settles_at != 0.48f);
        EXPECT_NEAR(p.world().main_camera()->position().x, c.settles_at, 1e-4);
    }
}

}  // namespace
