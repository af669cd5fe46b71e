// The train fix level on its real scene file: the model dressed by colour before anything
// moves, and a part dropped outside its slot's window going back to the tray.
#include <gtest/gtest.h>

#include "levels/drag.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "state/scene_list.h"
#include "support/fixtures.h"
#include "support/playthrough.h"

using eng::Object;
using eng::Vec2;

namespace {

TEST(TrainFixDressing, each_colour_dresses_its_column_and_yellow_or_none_keep_the_common_parts) {
    // Scene frames are the yellow train's; the common parts share four frames on the others.
    struct Case {
        const char* colour;
        const char* part2;
        const char* part13;
        const char* commons[5];
    };
    const Case cases[] = {
        {"yellow", "yellow_1", "yellow_8", {"c_yellow1", "c_yellow2", "c_yellow3", "c_yellow4", "c_yellow5"}},
        {"green", "green_1", "green_8", {"common4", "common4", "common2", "common3", "red7"}},
        {"black", "black_1", "black_8", {"common4", "common4", "common2", "common3", "red7"}},
        {"red", "red_1", "red_8", {"common4", "common4", "common2", "common3", "red7"}},
        {"none", "yellow_1", "yellow_8", {"c_yellow1", "c_yellow2", "c_yellow3", "c_yellow4", "c_yellow5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        fixtures::only_train_colour(c.colour);
        fixtures::Playthrough p;
        p.load(scenes::train_fix);
        eng::World& w = p.world();
        ASSERT_NE(w.find("scene4_trainfix"), nullptr);
        for (const char* name : {"part2", "part2a"}) EXPECT_EQ(w.find(name)->sprite()->frame_name(), c.part2) << name;
        for (const char* name : {"part13", "part13a"}) EXPECT_EQ(w.find(name)->sprite()->frame_name(), c.part13) << name;
        for (int i = 0; i < 5; ++i) {
            const std::string part = "common" + std::to_string(i + 1);
            EXPECT_EQ(w.find(part)->sprite()->frame_name(), c.commons[i]) << part;
            EXPECT_EQ(w.find(part + "a")->sprite()->frame_name(), c.commons[i]) << part << "a";
        }
        const std::pair<const char*, const char*> same_in_every_colour[] = {
            {"part1", "n_part1"}, {"part3a", "n_part3"}, {"part4", "n_part4"}, {"part8a", "n_part8"}, {"part11", "n_part11"}};
        for (auto [name, frame] : same_in_every_colour) EXPECT_EQ(w.find(name)->sprite()->frame_name(), frame) << name;
        // The first part is on the tray from the first frame; the tray waits for the overlay.
        EXPECT_EQ(w.find("part1")->parent(), w.find("pick"));
        EXPECT_NEAR(w.find("part1")->position().y, 1.05f, 1e-4);
        EXPECT_NEAR(w.find("pick")->local_position().x, 8.26f, 1e-4);
    }
}

class TrainFix : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::reset_for_tests();
        GameManager::Instance().green = true;
        p.load(scenes::train_fix);
        ASSERT_TRUE(p.play_until([&] { return find("part1")->get<s4_drag>() != nullptr; }, 6, false));
        p.step(false);  // the drag behaviour's first frame takes the part's resting place
    }
    Object* find(const char* name) { return p.world().find(name); }
    // Down at `from`, along a straight line to `to` in `frames` steps, a few frames there, up.
    void drag(Vec2 from, Vec2 to, int frames) {
        p.driver().press(from);
        p.step(false);
        for (int i = 1; i <= frames; ++i) {
            p.driver().move(from + (to - from) * (static_cast<float>(i) / frames));
            p.step(false);
        }
        for (int i = 0; i < 3; ++i) p.step(false);
        p.driver().release(to);
        p.step(false);
    }
    fixtures::Playthrough p;
};

TEST_F(TrainFix, a_drop_outside_the_slot_window_returns_the_part_and_changes_nothing_else) {
    Object* part = find("part1");
    Object* slot = find("part1a");
    const eng::Vec3 on_tray = part->position();
    EXPECT_NEAR(on_tray.x, 0, 1e-4);
    EXPECT_NEAR(on_tray.y, 1.05f, 1e-4);
    const Vec2 s = slot->position().xy();
    // One jump of the finger, so no frame finds the part inside the window on the way.
    for (const Vec2 miss : {Vec2{0.6f, 0}, Vec2{0, -0.6f}, Vec2{-0.55f, 0.55f}}) {
        drag(on_tray.xy(), s + miss, 1);
        EXPECT_NEAR(part->position().x, on_tray.x, 1e-5);
        EXPECT_NEAR(part->position().y, on_tray.y, 1e-5);
        EXPECT_EQ(part->parent(), find("pick"));
        EXPECT_EQ(slot->sprite()->tint.a, 0) << "the slot hides again";
        EXPECT_EQ(GameManager::Instance().pick_parts, 0);
        EXPECT_EQ(find("new")->child_count(), 0);
        EXPECT_FALSE(p.world().tweens().has(find("pick"))) << "the tray stays for another try";
        EXPECT_NE(part->get<s4_drag>(), nullptr);
    }
    // Just inside the window it snaps in, and the next part is offered 2.2 s later.
    drag(on_tray.xy(), s + Vec2{0.45f, -0.45f}, 1);
    EXPECT_EQ(part->parent(), find("new"));
    EXPECT_EQ(GameManager::Instance().pick_parts, 1);
    EXPECT_FALSE(p.play_until([&] { return find("part2")->get<s4_drag>() != nullptr; }, 2.1f, false));
    EXPECT_TRUE(p.play_until([&] { return find("part2")->get<s4_drag>() != nullptr; }, 0.2f, false));
    EXPECT_NEAR(find("part2")->position().x, 0, 1e-4);
    EXPECT_EQ(find("part2")->sprite()->frame_name(), "green_1");
}

}  // namespace
