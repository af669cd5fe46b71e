// The engine fix level on its real scene file, played with the pointer.
#include <gtest/gtest.h>

#include "levels/drag.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "state/scene_list.h"
#include "support/fixtures.h"
#include "support/playthrough.h"

using eng::Object;

namespace {

class EngineFix : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::reset_for_tests();
        GameManager::Instance().red = true;
    }
    Object* find(const char* name) { return p.world().find(name); }
    bool gears_paused() {
        for (const char* g : {"gear1", "gear2", "gear3"})
            if (p.world().tweens().paused_count(find(g)) != 1) return false;
        return true;
    }
    bool gears_running() {
        for (const char* g : {"gear1", "gear2", "gear3"})
            if (p.world().tweens().paused_count(find(g)) != 0 || p.world().tweens().count(find(g)) != 1) return false;
        return true;
    }
    std::vector<std::string> counter_lines() {
        std::vector<std::string> out;
        for (auto& t : p.driver().log().texts(eng::LogLevel::debug))
            if (!t.empty() && std::isdigit(static_cast<unsigned char>(t[0]))) out.push_back(t);
        return out;
    }
    fixtures::Playthrough p;
};

TEST_F(EngineFix, seven_placements_count_one_to_seven_and_the_end_runs_once) {
    p.load(scenes::engine_fix);
    Object* placed = find("new");
    ASSERT_NE(placed, nullptr);
    ASSERT_TRUE(p.play_until([&] { return placed->child_count() == 7; }, 60)) << placed->child_count();
    EXPECT_TRUE(p.play_until([&] { return GameManager::Instance().pick_parts == 7; }, 2, false));
    p.driver().run_for(2);
    EXPECT_EQ(counter_lines(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(p.driver().particles_played("wakeup_stars"), 1);
    EXPECT_EQ(p.driver().audio().count("end_scene"), 1);
    EXPECT_EQ(p.driver().particles_played("stars"), 7);
    EXPECT_NEAR(find("next")->local_position().x, 4.16f, 1e-4);
    EXPECT_NEAR(find("next")->local_position().y, -2.34f, 1e-4);
    for (const char* part : {"common1", "common2", "common3", "part1", "part2", "part3", "part4"}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(find(part)->parent(), placed);
        EXPECT_EQ(find((std::string(part) + "a").c_str())->sprite()->tint.a, 1);
    }
}

TEST_F(EngineFix, gears_turn_while_a_part_travels_and_rest_while_it_waits) {
    p.load(scenes::engine_fix);
    EXPECT_TRUE(gears_running());
    Object* common1 = find("common1");
    // The first part becomes draggable one second in, and the engine stops with it.
    ASSERT_TRUE(p.play_until([&] { return common1->get<s5_drag>() != nullptr; }, 2, false));
    EXPECT_NEAR(p.world().time(), 1.0 + 1.0 / 60, 1.5 / 60);
    EXPECT_TRUE(gears_paused());
    EXPECT_FALSE(find("track1")->animator()->is_playing());
    const float angle = find("gear1")->rotation();
    p.driver().run_for(1);
    EXPECT_FLOAT_EQ(find("gear1")->rotation(), angle) << "paused where it was";

    ASSERT_TRUE(p.play_until([&] { return common1->parent() == find("new"); }, 10));
    p.step(false);
    EXPECT_TRUE(gears_running());
    EXPECT_TRUE(find("track1")->animator()->is_playing());
    EXPECT_NE(find("gear1")->rotation(), angle);
    ASSERT_TRUE(p.play_until([&] { return find("common2")->get<s5_drag>() != nullptr; }, 2, false));
    EXPECT_TRUE(gears_paused());
}

TEST_F(EngineFix, next_requests_the_selection_and_marks_the_train_path_done) {
    p.load(scenes::engine_fix);
    ASSERT_TRUE(p.play_until([&] { return p.world().load_requests().size() > 1; }, 80));
    EXPECT_EQ(p.world().load_requests().back(), scenes::selection);
    EXPECT_TRUE(GameManager::Instance().check1);
    EXPECT_EQ(p.player().taps(), 1);
}

TEST(EngineFixColours, each_colour_dresses_body_parts_and_slots_and_no_colour_changes_nothing) {
    struct Case {
        const char* colour;
        const char* common;
        const char* part1;
        const char* part4;
    };
    const Case cases[] = {{"yellow", "yellow1", "yellow4", "yellow2"},
                          {"green", "green1", "green4", "green2"},
                          {"black", "black1", "black4", "black2"},
                          {"red", "red1", "red4", "red2"},
                          {"none", "yellow1", "yellow4", "yellow2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        fixtures::only_train_colour(c.colour);
        fixtures::Playthrough p;
        p.load(scenes::engine_fix);
        eng::World& w = p.world();
        EXPECT_EQ(w.find("common")->sprite()->frame_name(), c.common);
        EXPECT_EQ(w.find("part1")->sprite()->frame_name(), c.part1);
        EXPECT_EQ(w.find("part1a")->sprite()->frame_name(), c.part1);
        EXPECT_EQ(w.find("part4")->sprite()->frame_name(), c.part4);
        EXPECT_EQ(w.find("part4a")->sprite()->frame_name(), c.part4);
        EXPECT_EQ(w.find("common1")->sprite()->frame_name(), "common1");
    }
}

}  // namespace
