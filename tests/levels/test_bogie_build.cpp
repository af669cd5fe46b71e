// The bogie build level on its real scene file: the wagon dressed by the bogie colour (and
// only by it), the seventeen parts offered in order on the tray cycle, the tray's, the
// "next" button's and the snap-in's moves held by a motion table, and the level's end once.
#include <gtest/gtest.h>

#include <map>

#include "levels/drag.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "state/scene_list.h"
#include "support/motion.h"
#include "support/playthrough.h"

using namespace motion;  // the words of a motion table: Row, K, Ease, Loop, Space
using eng::Object;

namespace {

constexpr double kFrame = 1.0 / 60;

struct BogieColour {
    const char* name;
    bool GameManager::*flag;  // nullptr: no bogie flag at all
    int column;               // of the dressing table; the scene's own frames are yellow's
};
const BogieColour kColours[] = {{"yellow", &GameManager::yellow_bogie, 0},
                                {"green", &GameManager::green_bogie, 1},
                                {"black", &GameManager::black_bogie, 2},
                                {"red", &GameManager::red_bogie, 3}};

// The frame each part and its slot wear, by colour.
struct WagonFrame {
    const char* part;
    const char* frame[4];
};
const WagonFrame kWagonFrames[] = {
    {"part1", {"w_underframe", "w_underframe", "w_underframe", "w_underframe"}},
    {"part2", {"yellow", "green", "black", "red"}},
    {"part3", {"yellow_top", "green_top", "black_top", "red_top"}},
    {"part4", {"w_wheel", "w_wheel", "w_wheel", "w_wheel"}},
    {"part7", {"w_wheel", "w_wheel", "w_wheel", "w_wheel"}},
    {"part8", {"yellow_door", "green_door", "black_door", "red_door"}},
    {"part9", {"yellow_door", "green_door", "black_door", "red_door"}},
    {"part10", {"yellow_door", "green_door", "black_door", "red_door"}},
    {"part11", {"yellow_door", "green_door", "black_door", "red_door"}},
    {"part12", {"w_buffer", "w_buffer", "w_buffer", "w_buffer"}},
    {"part17", {"w_pennant", "w_pennant", "w_pennant", "w_pennant"}},
};

std::string part(int n) { return "part" + std::to_string(n); }

TEST(BogieDressing, the_bogie_flag_dresses_body_roof_and_doors_and_a_train_flag_dresses_nothing) {
    struct Case {
        const char* label;
        bool GameManager::*flag;
        int column;  // 0: the scene's own (yellow) frames
    };
    const Case cases[] = {{"yellow", &GameManager::yellow_bogie, 0}, {"green", &GameManager::green_bogie, 1},
                          {"black", &GameManager::black_bogie, 2},   {"red", &GameManager::red_bogie, 3},
                          {"train flag only", &GameManager::red, 0}, {"none", nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameManager::reset_for_tests();
        if (c.flag) GameManager::Instance().*c.flag = true;
        fixtures::Playthrough p;
        p.load(scenes::bogie_build);
        eng::World& w = p.world();
        ASSERT_NE(w.find("scene3_bogie"), nullptr);
        for (const WagonFrame& f : kWagonFrames) {
            EXPECT_EQ(w.find(f.part)->sprite()->frame_name(), f.frame[c.column]) << f.part;
            EXPECT_EQ(w.find(std::string(f.part) + "a")->sprite()->frame_name(), f.frame[c.column]) << f.part << "a";
        }
        // The first part rides on the tray from the first frame, and the tray is already moving in.
        EXPECT_EQ(w.find("part1")->parent(), w.find("pick"));
        EXPECT_NEAR(w.find("part1")->position().y, 1.05f, 1e-4);
        EXPECT_TRUE(w.tweens().has(w.find("pick")));
    }
}

// What the level looked like, frame by frame, as the autoplayer built the wagon.
struct Watch {
    std::vector<std::string> offered;
    std::vector<double> offered_at, placed_at;
    int placed = 0;
    std::map<std::string, std::string> frames_at_end;
    bool all_slots_opaque = false;
    eng::Vec3 tray_at_end{}, next_at_end{};
    int end_lines = 0, stars_at_end = 0;
};

// The tray in, out after a placement, in with the next part; "next" at the end; the snap-in.
const Row kBogieMotion[] = {
    {"pick", K::move, 0.0f, -1.02f, 1, Ease::linear, 0, Space::local, eng::Loop::none, 0},
    {"pick", K::move, 8.26f, -1.02f, 1, Ease::linear, 0.2f, Space::local, eng::Loop::none, 1},
    {"pick", K::move, 0.0f, -1.02f, 1, Ease::linear, 0, Space::local, eng::Loop::none, 2},
    {"pick", K::move, 8.26f, -1.02f, 1, Ease::linear, 0.2f, Space::local, eng::Loop::none, 33},
    {"next", K::move, 3.87f, -2.55f, 1, Ease::linear, 0, Space::local},
    {"part2a", K::shake, 0.03f, 0.03f, 1.0f, Ease::easeOutBounce},
    {"part2a", K::rotate, 1080.0f, {}, 0.5f, Ease::easeOutExpo},
    {"part17a", K::rotate, 1080.0f, {}, 0.5f, Ease::easeOutExpo},
};

TEST(BogieBuild, each_colour_builds_the_wagon_part_by_part_in_order_and_taps_on_to_the_finale) {
    for (const BogieColour& c : kColours) {
        SCOPED_TRACE(c.name);
        GameManager::reset_for_tests();
        GameManager::Instance().*c.flag = true;
        fixtures::Playthrough p(5);
        motion::Recorder rec(p.world());
        rec.watch_rows(kBogieMotion);
        p.load(scenes::bogie_build);
        rec.after_frame();
        const double start = p.world().time() - kFrame;
        Watch watch;
        const bool reached = p.play_until(
            [&] {
                rec.after_frame();
                eng::World& w = p.world();
                const double now = w.time() - start;
                for (int n = 1; n <= 17; ++n)
                    if (Object* o = w.find(part(n)); o && o->get<s3_drag>() &&
                                                     (watch.offered.empty() || watch.offered.back() != part(n))) {
                        watch.offered.push_back(part(n));
                        watch.offered_at.push_back(now);
                    }
                if (int placed = w.find("new")->child_count(); placed > watch.placed) {
                    watch.placed = placed;
                    watch.placed_at.push_back(now);
                }
                if (!w.pending_load()) return false;
                watch.tray_at_end = w.find("pick")->local_position();
                watch.next_at_end = w.find("next")->local_position();
                watch.all_slots_opaque = true;
                for (int n = 1; n <= 17; ++n)
                    watch.all_slots_opaque = watch.all_slots_opaque && w.find(part(n) + "a")->sprite()->tint.a == 1;
                for (const WagonFrame& f : kWagonFrames)
                    watch.frames_at_end[f.part] = std::string(w.find(std::string(f.part) + "a")->sprite()->frame_name());
                for (const std::string& t : p.driver().log().texts(eng::LogLevel::debug)) watch.end_lines += t == "end with next";
                watch.stars_at_end = p.driver().particles_played("wakeup_stars");
                return true;
            },
            120);
        ASSERT_TRUE(reached) << "stuck with " << watch.placed << " parts placed";
        EXPECT_EQ(p.world().load_requests().back(), scenes::finale);

        std::vector<std::string> order;
        for (int n = 1; n <= 17; ++n) order.push_back(part(n));
        EXPECT_EQ(watch.offered, order);
        ASSERT_EQ(watch.offered_at.size(), 17u);
        ASSERT_EQ(watch.placed_at.size(), 17u);
        EXPECT_NEAR(watch.offered_at[0], 1.0, kFrame + 1e-6) << "the tray comes in at once";
        for (std::size_t k = 1; k < 17; ++k)
            EXPECT_NEAR(watch.offered_at[k] - watch.placed_at[k - 1], 2.2, kFrame + 1e-6) << order[k];
        EXPECT_TRUE(watch.all_slots_opaque);
        for (const WagonFrame& f : kWagonFrames) EXPECT_EQ(watch.frames_at_end[f.part], f.frame[c.column]) << f.part;
        EXPECT_EQ(watch.end_lines, 1);
        EXPECT_EQ(watch.stars_at_end, 1);
        EXPECT_EQ(GameManager::Instance().pick, 17);
        EXPECT_NEAR(watch.tray_at_end.x, 8.26f, 1e-4) << "the tray went out empty after the last part and stayed";
        EXPECT_NEAR(watch.next_at_end.x, 3.87f, 1e-4);
        EXPECT_NEAR(watch.next_at_end.y, -2.55f, 1e-4);
        for (const Row& r : kBogieMotion) EXPECT_TRUE(rec.check(r));
        EXPECT_EQ(rec.count("pick", K::move), 34) << "in, then out and in for parts 2 to 17, then out empty";
    }
}

}  // namespace
