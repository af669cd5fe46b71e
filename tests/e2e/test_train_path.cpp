// The whole train path on the real scene files, played by the autoplayer as a child would:
// the delivery level, the train fix level and the engine fix level, then the request of the
// selection, once for each colour. Timings are checked to the frame.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "levels/drag.h"
#include "platform/core/components.h"
#include "state/scene_list.h"
#include "support/playthrough.h"

using eng::Object;

namespace {

// One frame at 60 frames a second. It sets where a scene's clock starts and is also the slack of
// the timing checks, as an event can be seen no finer than the frame it falls in.
constexpr double kFrame = 1.0 / 60;

// One run of the path. The name is also the prefix of the delivery level's pieces, so "red" leads
// to red1, red2 and red3. The column must match the colour order inside TrainFrame::frame.
struct Colour {
    const char* name;
    bool GameManager::*flag;
    float camera_x;  // where the delivery level's camera settles
    int column;      // of the train's colour table
};
const Colour kColours[] = {{"yellow", &GameManager::yellow, 3.08f, 0},
                           {"green", &GameManager::green, 0.48f, 1},
                           {"black", &GameManager::black, 9.57f, 2},
                           {"red", &GameManager::red, 7.33f, 3}};

// The order in which the parts must be offered, not just the set of them: the test compares it
// entry by entry with Watch::offered. observe() looks for parts by these names, so a part left out
// here would go unrecorded.
const char* const kPartOrder[] = {"part1", "part2",  "part3",  "part4",  "part5",   "part6",   "part7",
                                  "part8", "part9",  "part10", "part11", "part12",  "part13",  "common1",
                                  "common2", "common3", "common4", "common5"};

// The frame each part and its slot wear, by colour; empty: the scene's own (the yellow train's).
struct TrainFrame {
    const char* part;
    // Indexed by Colour::column: yellow, green, black, red. The part and its slot, which has the
    // part's name with an "a" added, must both wear it: for red, column 3, part5 and part5a show
    // red_2.
    const char* frame[4];
};
const TrainFrame kTrainFrames[] = {
    {"part1", {"n_part1", "n_part1", "n_part1", "n_part1"}},
    {"part2", {"yellow_1", "green_1", "black_1", "red_1"}},
    {"part3", {"n_part3", "n_part3", "n_part3", "n_part3"}},
    {"part4", {"n_part4", "n_part4", "n_part4", "n_part4"}},
    {"part5", {"yellow_2", "green_2", "black_2", "red_2"}},
    {"part6", {"yellow_3", "green_3", "black_3", "red_3"}},
    {"part7", {"yellow_4", "green_4", "black_4", "red_4"}},
    {"part8", {"n_part8", "n_part8", "n_part8", "n_part8"}},
    {"part9", {"yellow_5", "green_5", "black_5", "red_5"}},
    {"part10", {"yellow_6", "green_6", "black_6", "red_6"}},
    {"part11", {"n_part11", "n_part11", "n_part11", "n_part11"}},
    {"part12", {"yellow_7", "green_7", "black_7", "red_7"}},
    {"part13", {"yellow_8", "green_8", "black_8", "red_8"}},
    {"common1", {"c_yellow1", "common4", "common4", "common4"}},
    {"common2", {"c_yellow2", "common4", "common4", "common4"}},
    {"common3", {"c_yellow3", "common2", "common2", "common2"}},
    {"common4", {"c_yellow4", "common3", "common3", "common3"}},
    {"common5", {"c_yellow5", "red7", "red7", "red7"}},
};

const char* const kGroups[] = {"yellow", "green", "black", "red"};

// What the train path looked like, frame by frame.
struct Watch {
    // No scene seen yet, so the first observe() counts as a change of scene and sets scene_start.
    int scene = -1;
    double scene_start = 0;
    std::vector<int> scenes;
    // Delivery level.
    double first_draggable = -1;
    std::set<std::string> ever_draggable;
    float camera_x_at_end = 0;
    // Train fix level.
    std::vector<std::string> offered;
    std::vector<double> offered_at;
    // Seconds from the start of the scene, like offered_at. The two lists run in step, so
    // offered_at[k] can be measured against placed_at[k - 1].
    std::vector<double> placed_at;
    std::set<std::string> seen_with_drag;
    // The highest child count of "new" seen so far; a count above it means a fresh placement.
    int placed = 0;
    std::map<std::string, std::string> frames_at_end;  // slot and part frames, slots' alpha 1
    bool all_slots_opaque = false;
    eng::Vec3 tray_at_end{};
    int end_lines = 0;
};

int count_lines(const eng::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const std::string& t : log.texts(eng::LogLevel::debug)) n += t == text;
    return n;
}

// Looks at the world once and adds what is new to the watch. It runs right after the load and then
// inside play_until's condition, so the recorded times are those of the looks. The lists and
// counts are not reset when the scene changes; a Watch serves one run.
void observe(eng::World& w, const eng::LogCapture& log, Watch& watch) {
    const double now = w.time();
    if (w.scene_index() != watch.scene) {
        watch.scene = w.scene_index();
        watch.scene_start = now - kFrame;  // the loading frame is the scene's first
        watch.scenes.push_back(watch.scene);
    }
    if (watch.scene == scenes::train_delivery) {
        // All four groups are looked at, not just the train's own, so a draggable piece of a wrong
        // colour would turn up in ever_draggable and fail the comparison.
        for (const char* group : kGroups)
            for (int i = 1; i <= 3; ++i) {
                const std::string name = group + std::to_string(i);
                if (Object* piece = w.find(name); piece && piece->get<s1_drag>()) {
                    if (watch.first_draggable < 0) watch.first_draggable = now - watch.scene_start;
                    watch.ever_draggable.insert(name);
                }
            }
        // Overwritten for as long as the load is pending, so the last look before the scene goes
        // is the one that counts.
        if (w.pending_load()) watch.camera_x_at_end = w.main_camera()->position().x;
    }
    if (watch.scene == scenes::train_fix) {
        for (const char* part : kPartOrder) {
            Object* p = w.find(part);
            // The insert comes last, so a part is marked as seen only once it has its drag
            // component, and its result keeps a part that stays draggable for many frames from
            // being recorded again.
            if (p && p->get<s4_drag>() && watch.seen_with_drag.insert(part).second) {
                watch.offered.push_back(part);
                watch.offered_at.push_back(now - watch.scene_start);
            }
        }
        if (Object* placed = w.find("new"); placed && placed->child_count() > watch.placed) {
            watch.placed = placed->child_count();
            watch.placed_at.push_back(now - watch.scene_start);
        }
        // Taken while the load is pending, when the level's objects can still be found by name.
        // The frame names are copied into strings, so they outlast the scene.
        if (w.pending_load()) {
            watch.tray_at_end = w.find("pick")->local_position();
            watch.end_lines = count_lines(log, "end here with next..");
            watch.all_slots_opaque = true;
            for (const TrainFrame& t : kTrainFrames) {
                Object* slot = w.find(std::string(t.part) + "a");
                watch.frames_at_end[t.part] = std::string(w.find(t.part)->sprite()->frame_name());
                watch.frames_at_end[std::string(t.part) + "a"] = std::string(slot->sprite()->frame_name());
                watch.all_slots_opaque = watch.all_slots_opaque && slot->sprite()->tint.a == 1;
            }
        }
    }
}

TEST(TrainPath, each_colour_plays_delivery_train_fix_and_engine_fix_to_the_selection) {
    for (const Colour& c : kColours) {
        SCOPED_TRACE(c.name);
        GameManager::reset_for_tests();
        GameManager::Instance().*c.flag = true;
        fixtures::Playthrough p(11);
        Watch watch;
        p.load(scenes::train_delivery);
        ASSERT_NE(p.world().find("scene1_train"), nullptr) << "scene 4 did not load";
        // One look before any play, because scene_start is set to one frame before the first look;
        // a later first look would shift the delivery times.
        observe(p.world(), p.driver().log(), watch);
        const bool reached = p.play_until(
            [&] {
                observe(p.world(), p.driver().log(), watch);
                // Stops at the request for the selection, before a look can see that scene: four
                // load requests, but three entries in watch.scenes.
                return !p.world().load_requests().empty() && p.world().load_requests().back() == scenes::selection;
            },
            240);
        ASSERT_TRUE(reached) << "stuck in scene " << p.world().scene_index();

        EXPECT_EQ(p.world().load_requests(),
                  (std::vector<int>{scenes::train_delivery, scenes::train_fix, scenes::engine_fix, scenes::selection}));
        EXPECT_EQ(watch.scenes, (std::vector<int>{scenes::train_delivery, scenes::train_fix, scenes::engine_fix}));
        EXPECT_TRUE(GameManager::Instance().check1);
        EXPECT_EQ(p.player().taps(), 3);

        // Delivery: only the train's colour could be moved, from 9.2 s on; the camera stayed on it.
        std::set<std::string> group;
        for (int i = 1; i <= 3; ++i) group.insert(c.name + std::to_string(i));
        EXPECT_EQ(watch.ever_draggable, group);
        EXPECT_NEAR(watch.first_draggable, 9.2, kFrame + 1e-6);
        EXPECT_NEAR(watch.camera_x_at_end, c.camera_x, 1e-4);

        // Train fix: the table's order, the first arrival after 4.6 s, each next one 2.2 s after a placement.
        EXPECT_EQ(watch.offered, std::vector<std::string>(std::begin(kPartOrder), std::end(kPartOrder)));
        // Both sizes are asserted, not just expected, because the loop below indexes the lists up
        // to 17.
        ASSERT_EQ(watch.offered_at.size(), 18u);
        ASSERT_EQ(watch.placed_at.size(), 18u);
        EXPECT_NEAR(watch.offered_at[0], 4.6, kFrame + 1e-6);
        // Starts at 1, as the first part has no placement before it. If part1 is placed at 6.0 s,
        // part2 must be offered at 8.2 s, give or take a frame.
        for (std::size_t k = 1; k < 18; ++k)
            EXPECT_NEAR(watch.offered_at[k] - watch.placed_at[k - 1], 2.2, kFrame + 1e-6) << kPartOrder[k];
        EXPECT_TRUE(watch.all_slots_opaque);
        EXPECT_EQ(watch.end_lines, 1);
        EXPECT_NEAR(watch.tray_at_end.x, 8.26f, 1e-4) << "the tray went out empty after the last part and stayed";
        EXPECT_NEAR(watch.tray_at_end.y, -1.02f, 1e-4);
        for (const TrainFrame& t : kTrainFrames) {
            EXPECT_EQ(watch.frames_at_end[t.part], t.frame[c.column]) << t.part;
            EXPECT_EQ(watch.frames_at_end[std::string(t.part) + "a"], t.frame[c.column]) << t.part << "a";
        }
    }
}

}  // namespace
