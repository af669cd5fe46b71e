// Each level as a grown-up's age setting fits it, on the real scene files played by the
// autoplayer: how many deliveries or parts the child makes before the level ends (a build
// level places the rest itself), how far from its place a drop still counts, and how long the
// belt, the tray or a part takes. With no setting ("6+") every level plays as first made: its
// own tests hold that.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "levels/drag.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "state/age_group.h"
#include "state/scene_list.h"
#include "support/motion.h"
#include "support/playthrough.h"

using eng::Ease;
using eng::Object;
using K = eng::TweenKind;
using motion::Space;

namespace {

enum Group { six_plus = 0, four_five = 1, two_three = 2 };

void choose_red(fixtures::Playthrough& p, int group) {
    GameManager::reset_for_tests();
    GameManager& g = GameManager::Instance();
    g.red = g.red_bogie = true;
    if (group) p.driver().settings().set("AgeGroup", group);
}

// --- placements and belt time, level by level ---

struct Fit {
    const char* label;
    int level, group;
    int placements;  // what the child delivers or places before the end
    int spared;      // parts in their places from the first frame
    motion::Row belt;
};
const Fit kFits[] = {
    {"train delivery 6+", scenes::train_delivery, six_plus, 3, 0,
     {"red%d", K::move, 18.78f, -1.67f, 2, Ease::linear, 0, Space::world, eng::Loop::none, 1}},
    {"train delivery 4-5", scenes::train_delivery, four_five, 2, 0,
     {"red%d", K::move, 18.78f, -1.67f, 2.6f, Ease::linear, 0, Space::world, eng::Loop::none, 1}},
    {"train delivery 2-3", scenes::train_delivery, two_three, 1, 0,
     {"red%d", K::move, 18.78f, -1.67f, 3.2f, Ease::linear, 0, Space::world, eng::Loop::none, 1}},
    {"parts 6+", scenes::parts, six_plus, 12, 0, {"red_item%d", K::move, 18.78f, -1.67f, 2, Ease::linear}},
    {"parts 4-5", scenes::parts, four_five, 8, 0, {"red_item%d", K::move, 18.78f, -1.67f, 2.6f, Ease::linear}},
    {"parts 2-3", scenes::parts, two_three, 5, 0, {"red_item%d", K::move, 18.78f, -1.67f, 3.2f, Ease::linear}},
    {"bogie build 6+", scenes::bogie_build, six_plus, 17, 0, {"pick", K::move, 0, -1.02f, 1, Ease::linear, 0, Space::local}},
    {"bogie build 4-5", scenes::bogie_build, four_five, 10, 7,
     {"pick", K::move, 0, -1.02f, 1.3f, Ease::linear, 0, Space::local}},
    {"bogie build 2-3", scenes::bogie_build, two_three, 5, 12,
     {"pick", K::move, 0, -1.02f, 1.6f, Ease::linear, 0, Space::local}},
    {"train fix 6+", scenes::train_fix, six_plus, 18, 0, {"pick", K::move, 0, -1.02f, 1, Ease::linear, 0, Space::local}},
    {"train fix 4-5", scenes::train_fix, four_five, 10, 8,
     {"pick", K::move, 0, -1.02f, 1.3f, Ease::linear, 0, Space::local}},
    {"train fix 2-3", scenes::train_fix, two_three, 5, 13,
     {"pick", K::move, 0, -1.02f, 1.6f, Ease::linear, 0, Space::local}},
    // The first part on its way: "common1" with none spared, else the one after the spared.
    {"engine fix 6+", scenes::engine_fix, six_plus, 7, 0,
     {"common1", K::move, -2.4f, -1.48f, 1, Ease::linear, 0, Space::local}},
    {"engine fix 4-5", scenes::engine_fix, four_five, 5, 2,
     {"common3", K::move, -2.4f, -1.48f, 1.3f, Ease::linear, 0, Space::local}},
    {"engine fix 2-3", scenes::engine_fix, two_three, 3, 4,
     {"part2", K::move, -2.4f, -1.48f, 1.6f, Ease::linear, 0, Space::local}},
};

bool delivery_level(int level) { return level == scenes::train_delivery || level == scenes::parts; }

TEST(AgeFit, each_group_makes_its_count_of_placements_with_its_belt_time_in_every_level) {
    for (const Fit& c : kFits) {
        SCOPED_TRACE(c.label);
        fixtures::Playthrough p;
        choose_red(p, c.group);
        eng::World& w = p.world();
        motion::Recorder rec(w);
        // The belt row names a family ("red%d"): watch each of them, the first delivered counts.
        std::vector<std::string> watched;
        for (int i = 1; i <= (delivery_level(c.level) ? 10 : 1); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, c.belt.object, i);
            watched.push_back(name);
            rec.watch(name);
        }
        p.load(c.level);
        rec.after_frame();
        const char* container = delivery_level(c.level) ? "delivered" : "new";
        EXPECT_EQ(w.find(container)->child_count(), c.spared) << "in place from the first frame";
        Object* next = w.find("next");
        const eng::Vec3 next_waits = next->local_position();
        // Until the end sequence sets "next" on its way: the count then is what ended it.
        int at_end = -1;
        for (int i = 0; i < 60 * 120 && at_end < 0; ++i) {
            p.step();
            rec.after_frame();
            const eng::Vec3 at = next->local_position();
            if (at.x != next_waits.x || at.y != next_waits.y) at_end = w.find(container)->child_count();
        }
        EXPECT_EQ(at_end - c.spared, c.placements) << "the child's own placements";
        for (int i = 0; i < 60 * 4; ++i) p.step(false), rec.after_frame();  // the last rides arrive
        bool seen = false;
        for (const std::string& name : watched) {
            motion::Row row = c.belt;
            row.object = name.c_str();
            if (rec.count(name, K::move) <= row.nth) continue;
            seen = true;
            EXPECT_TRUE(rec.check(row));
        }
        EXPECT_TRUE(seen) << "a ride, or the tray's first slide in";
    }
}

// --- how far from its place a drop still counts ---

TEST(AgeFit, the_snap_in_window_widens_by_the_groups_reach_on_each_side) {
    struct Case {
        int level, group;
        const char* part;  // the first part the child places
        float half;        // the window's half width
    };
    const Case cases[] = {
        {scenes::bogie_build, six_plus, "part1", 0.5f},  {scenes::bogie_build, four_five, "part8", 0.7f},
        {scenes::bogie_build, two_three, "part13", 0.9f}, {scenes::train_fix, four_five, "part9", 0.7f},
        {scenes::engine_fix, two_three, "part2", 0.9f},
    };
    for (const Case& c : cases)
        for (float off : {c.half - 0.02f, c.half + 0.02f}) {
            SCOPED_TRACE(std::string(c.part) + " at " + std::to_string(off) + " of scene " + std::to_string(c.level));
            fixtures::Playthrough p;
            choose_red(p, c.group);
            p.load(c.level);
            eng::World& w = p.world();
            Object* part = w.find(c.part);
            ASSERT_TRUE(p.play_until([&] { return part->get<Drag>() && !w.tweens().has(w.find("pick")) &&
                                                  !w.tweens().has(part); }, 12, false));
            const eng::Vec2 from = part->position().xy();
            const eng::Vec2 to = w.find(std::string(c.part) + "a")->position().xy() + eng::Vec2{off, -off};
            // Straight there in one step: no frame finds it anywhere on the way.
            p.driver().press(from);
            p.step(false);
            p.driver().move(to);
            p.step(false);
            p.step(false);
            EXPECT_EQ(part->parent() == w.find("new"), off < c.half);
            p.driver().release(to);
            p.step(false);
        }
}

TEST(AgeFit, the_belt_takes_pieces_from_further_off_for_a_younger_child) {
    struct Case {
        int level, group;
        float grows;  // on each axis: twice the reach
    };
    const Case cases[] = {{scenes::train_delivery, four_five, 0.6f}, {scenes::train_delivery, two_three, 1.2f},
                          {scenes::parts, four_five, 0.6f},          {scenes::parts, two_three, 1.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.level) + " group " + std::to_string(c.group));
        fixtures::Playthrough as_made, fitted;
        choose_red(as_made, six_plus);
        as_made.load(c.level);
        choose_red(fitted, c.group);
        fitted.load(c.level);
        const eng::Vec2 a = as_made.world().find("touch_track")->collider()->size;
        const eng::Vec2 b = fitted.world().find("touch_track")->collider()->size;
        EXPECT_NEAR(b.x - a.x, c.grows, 1e-4);
        EXPECT_NEAR(b.y - a.y, c.grows, 1e-4);
    }
}

TEST(AgeGroup, is_read_from_the_settings_and_anything_unknown_is_6_plus) {
    struct Case {
        std::optional<int> stored;
        const char* label;
    };
    for (const Case c : {Case{std::nullopt, "6+"}, Case{0, "6+"}, Case{1, "4-5"}, Case{2, "2-3"}, Case{3, "6+"},
                         Case{-1, "6+"}}) {
        eng::MemorySettings s;
        if (c.stored) s.set(kAgeGroupKey, *c.stored);
        EXPECT_STREQ(age_group_label(age_group(s)), c.label);
    }
    // The corner's button goes round from the youngest.
    EXPECT_EQ(next_age_group(AgeGroup::six_plus), AgeGroup::two_three);
    EXPECT_EQ(next_age_group(AgeGroup::two_three), AgeGroup::four_five);
    EXPECT_EQ(next_age_group(AgeGroup::four_five), AgeGroup::six_plus);
}

}  // namespace
