// The finale on its real scene file: the frame table (the later flag wins, no flag keeps the
// scene's frames), the drive, the camera's travel with the train and on past it, the buttons
// flying in, every tween held by a motion table, and home / replay / rate.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "state/depot_store.h"
#include "state/scene_list.h"
#include "support/motion.h"
#include "support/playthrough.h"

using namespace motion;  // the words of a motion table: Row, K, Ease, Loop, Space
using eng::Object;

namespace {

// The sprite frame an object wears now, as a copy. The object must exist and have a sprite, as
// neither is checked.
std::string frame(eng::World& w, const char* name) { return std::string(w.find(name)->sprite()->frame_name()); }

TEST(FinaleFrames, the_later_flag_in_the_table_wins_and_no_flag_keeps_the_scenes_frames) {
    struct Case {
        const char* label;
        std::vector<bool GameManager::*> flags;
        const char* bogies;
        const char* train;
    };
    // The order that decides is yellow, green, black, red, whatever order the flags are set in:
    // yellow and red wagons give red's bogie3, and green with yellow gives train4 although yellow
    // is set last.
    const Case cases[] = {
        {"none", {}, "bogie2", "train3"},
        {"yellow wagon", {&GameManager::yellow_bogie}, "bogie2", "train3"},
        {"green wagon", {&GameManager::green_bogie}, "bogie4", "train3"},
        {"black wagon", {&GameManager::black_bogie}, "bogie1", "train3"},
        {"red wagon", {&GameManager::red_bogie}, "bogie3", "train3"},
        {"yellow and red wagons", {&GameManager::yellow_bogie, &GameManager::red_bogie}, "bogie3", "train3"},
        {"green and black wagons", {&GameManager::green_bogie, &GameManager::black_bogie}, "bogie1", "train3"},
        {"red train", {&GameManager::red}, "bogie2", "train1"},
        {"black train, green wagon", {&GameManager::black, &GameManager::green_bogie}, "bogie4", "train2"},
        {"green and yellow trains", {&GameManager::green, &GameManager::yellow}, "bogie2", "train4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameManager::reset_for_tests();
        // Set before the load, since the frames are read right after it with no further step.
        for (auto flag : c.flags) GameManager::Instance().*flag = true;
        fixtures::Playthrough p;
        p.load(scenes::finale);
        // The names in the list are objects, while c.bogies is a frame name from the same family:
        // with only the red wagon's flag, the objects bogie1, bogie2 and bogie3 all wear frame
        // bogie3.
        for (const char* bogie : {"bogie1", "bogie2", "bogie3"}) EXPECT_EQ(frame(p.world(), bogie), c.bogies) << bogie;
        EXPECT_EQ(frame(p.world(), "train"), c.train);
    }
}

// Every tween of the scene, from the first frame to the buttons' pulse.
const Row kFinaleMotion[] = {
    {"train_move", K::move, 2.75f, -1.57f, 5, Ease::linear, 0, Space::local},
    {"train", K::move, {}, 0.02f, 0.3f, Ease::linear, 0, Space::local, Loop::ping_pong},
    {"tire1", K::rotate, -1440.0f, {}, 3, Ease::linear, 0, Space::local, Loop::loop},
    {"tire8", K::rotate, -1440.0f, {}, 3, Ease::linear, 0, Space::local, Loop::loop},
    // From +2 to -2 degrees at 15 a second.
    {"boat", K::rotate, -2.0f, {}, 4.0f / 15, Ease::linear, 0.1f, Space::world, Loop::ping_pong},
    {"Main Camera", K::move, 44.5f, 0.0f, 10, Ease::linear, 0, Space::local, Loop::none, 0},
    {"Main Camera", K::move, 48.0f, 0.0f, 2, Ease::linear, 0, Space::local, Loop::none, 1},
    {"home", K::move, 50.74f, -1.36f, 1, Ease::easeInOutElastic, 0.2f},
    {"replay", K::move, 51.54f, -2.3f, 1, Ease::easeInOutElastic, 0.4f},
    {"rate", K::move, 50.0f, -2.28f, 1, Ease::easeInOutElastic, 0.6f},
    {"home", K::scale, 0.95f, 1.1f, 1, Ease::easeOutElastic, 0, Space::world, Loop::ping_pong},
    {"replay", K::scale, 0.95f, 1.1f, 1, Ease::easeOutElastic, 0, Space::world, Loop::ping_pong},
    {"rate", K::scale, 0.95f, 1.1f, 1, Ease::easeOutElastic, 0, Space::world, Loop::ping_pong},
    {"depot", K::move, 52.3f, -1.36f, 1, Ease::easeInOutElastic, 0.3f},
    {"depot", K::scale, 0.95f, 1.1f, 1, Ease::easeOutElastic, 0, Space::world, Loop::ping_pong},
};

TEST(FinaleDrive, the_train_drives_the_camera_travels_with_it_and_on_and_the_buttons_fly_in_by_the_table) {
    GameManager::reset_for_tests();
    GameManager::Instance().green_bogie = true;
    fixtures::Playthrough p;
    // The recorder is set up and told its rows before the load, so tweens that start with the
    // scene are caught from their first frame.
    motion::Recorder rec(p.world());
    rec.watch_rows(kFinaleMotion);
    p.load(scenes::finale);
    rec.after_frame();
    eng::World& w = p.world();
    auto run = [&](float seconds) {
        // Rounds to whole frames: 5.05 s is 303 frames, three more than the five seconds of the
        // drive, so the checks fall just after a tween has ended and not on its last frame.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            p.step(false);
            rec.after_frame();
        }
    };
    EXPECT_EQ(p.driver().audio().count("train"), 1) << "the train's sound starts with the scene";
    run(5.05f);
    EXPECT_EQ(w.find("train_move")->parent(), w.main_camera()) << "the train rides with the camera";
    // The train's distance from the camera, taken once it has become the camera's child; the same
    // distance is expected five seconds later, halfway through the ten-second travel.
    const float on_screen = w.find("train_move")->position().x - w.main_camera()->position().x;
    run(5);
    EXPECT_NEAR(w.find("train_move")->position().x - w.main_camera()->position().x, on_screen, 1e-3)
        << "it keeps its place on the screen while the landscape passes";
    run(5.05f);
    EXPECT_EQ(w.find("train_move")->parent(), w.find("final_scene"));
    // The camera's first leg ends at 44.5 and the train sits 2.75 to its right, so it is let go at
    // 47.25 while the camera goes on alone to 48.
    EXPECT_NEAR(w.find("train_move")->position().x, 44.5f + 2.75f, 1e-3) << "left behind where the travel ended";
    for (int i = 1; i <= 8; ++i) EXPECT_FALSE(w.tweens().has(w.find("tire" + std::to_string(i)))) << "tire" << i;
    EXPECT_FALSE(w.tweens().has(w.find("train")));
    EXPECT_FALSE(w.find("train_sound")->audio()->is_playing(*w.find("train_sound")));
    EXPECT_TRUE(w.tweens().has(w.find("boat"))) << "the boat rocks on";
    run(2);
    EXPECT_EQ(p.driver().particles_played("wakeup_stars"), 1);
    EXPECT_EQ(p.driver().audio().count("end_scene"), 1);
    // Long enough for the last button, which waits 0.6 s and flies for 1 s, to land and start
    // pulsing. The rows are checked after that, when all the motions in the table have had time to
    // run.
    run(4);
    for (const Row& r : kFinaleMotion) EXPECT_TRUE(rec.check(r));
    EXPECT_EQ(w.load_requests().back(), scenes::finale) << "nothing leaves the finale by itself";
}

// Each step of the chain starts when the one before it ends: the drive (5 s), the camera's
// travel with the train (10 s), its travel on (2 s), then the three buttons at once (each with
// its own delay), and their pulse when the last of them (0.6 s + 1 s) has landed.
TEST(FinaleDrive, each_step_of_the_chain_starts_as_the_one_before_it_ends) {
    GameManager::reset_for_tests();
    fixtures::Playthrough p;
    motion::Recorder rec(p.world());
    rec.watch_rows(kFinaleMotion);
    p.load(scenes::finale);
    rec.after_frame();
    for (int i = 0; i < 20 * 60; ++i) {
        p.step(false);
        rec.after_frame();
    }
    const Row& drive = kFinaleMotion[0];
    const Row& travel = kFinaleMotion[5];
    const Row& travel_on = kFinaleMotion[6];
    struct Step {
        const Row& row;
        const Row& after;
        double seconds;
    };
    const Step steps[] = {
        {travel, drive, 5},           {travel_on, travel, 10},           {kFinaleMotion[7], travel_on, 2},
        {kFinaleMotion[8], travel_on, 2}, {kFinaleMotion[9], travel_on, 2},  {kFinaleMotion[10], kFinaleMotion[9], 1.6},
        {kFinaleMotion[11], kFinaleMotion[9], 1.6}, {kFinaleMotion[12], kFinaleMotion[9], 1.6},
        {kFinaleMotion[13], travel_on, 2},  {kFinaleMotion[14], kFinaleMotion[9], 1.6},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.row.object) + " " + motion::kind_name(s.row.kind));
        const std::optional<double> at = rec.made_at(s.row), before = rec.made_at(s.after);
        ASSERT_TRUE(at && before);
        EXPECT_NEAR(*at - *before, s.seconds, 1e-3);
    }
}

// The names of the click sounds played so far, picked by their "btn" prefix. Being a set, it
// counts a sound played twice as one; the test that taps all three buttons counts the plays
// themselves.
std::set<std::string> clicks(fixtures::Playthrough& p) {
    std::set<std::string> out;
    for (const std::string& s : p.driver().sounds_played())
        if (s.rfind("btn", 0) == 0) out.insert(s);
    return out;
}

TEST(FinaleButtons, home_and_replay_click_load_and_leave_check1_false_and_rate_only_clicks) {
    struct Case {
        const char* method;
        int loads;  // -1: no load
        std::set<std::string> clicks;
    };
    const Case cases[] = {{"home", scenes::menu, {"btn4", "btn5", "btn6"}},
                          {"replay", scenes::selection, {"btn1", "btn2", "btn3", "btn4"}},
                          {"depot", scenes::depot, {"btn4", "btn5", "btn6"}},
                          {"rate", -1, {"btn1", "btn2", "btn3", "btn4", "btn5"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        std::set<std::string> heard;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            GameManager::reset_for_tests();
            GameManager::Instance().check1 = true;
            fixtures::Playthrough p(seed);
            p.load(scenes::finale);
            p.world().find("final_scene")->send(c.method);
            for (const std::string& s : clicks(p)) heard.insert(s);
            EXPECT_EQ(clicks(p).size(), 1u);
            if (c.loads < 0) {
                EXPECT_FALSE(p.world().pending_load());
                EXPECT_TRUE(GameManager::Instance().check1) << "rate changes nothing else";
            } else {
                EXPECT_EQ(p.world().pending_load(), c.loads);
                EXPECT_FALSE(GameManager::Instance().check1);
            }
        }
        EXPECT_EQ(heard, c.clicks);
    }
}

// The pair that drives off is kept for the depot in the colours it shows: the engine's own
// colour after the pickers have cleared its flag, and the depot button makes it drive in there.
TEST(FinaleDepot, the_pair_is_kept_in_its_colours_and_the_depot_button_brings_it_in) {
    struct Case {
        const char* label;
        int finished_engine;
        std::vector<bool GameManager::*> flags;
        const char* train;
        int engine, wagon;
    };
    const Case cases[] = {
        {"a black engine finished, a green wagon", 2, {&GameManager::green_bogie}, "train2", 2, 1},
        {"a red engine finished, a red wagon", 3, {&GameManager::red_bogie}, "train1", 3, 3},
        {"no round before it (--scene 9)", -1, {}, "train3", 0, 0},
        {"--colour green sets both flags", -1, {&GameManager::green, &GameManager::green_bogie}, "train4", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameManager::reset_for_tests();
        GameManager::Instance().finished_engine = c.finished_engine;
        for (auto flag : c.flags) GameManager::Instance().*flag = true;
        fixtures::Playthrough p;
        p.load(scenes::finale);
        EXPECT_EQ(frame(p.world(), "train"), c.train);
        const std::vector<depot::Build> kept = depot::read(p.driver().settings());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].engine, c.engine);
        EXPECT_EQ(kept[0].wagon, c.wagon);
        p.world().find("final_scene")->send("depot");
        EXPECT_EQ(p.world().pending_load(), scenes::depot);
        EXPECT_TRUE(GameManager::Instance().depot_arrival);
    }
}

// A finger on any of the four buttons makes one click, the controller's, not the controller's
// and the common one on top of it.
TEST(FinaleButtons, a_tap_on_each_button_makes_exactly_one_click) {
    for (const char* name : {"home", "depot", "replay", "rate"}) {
        SCOPED_TRACE(name);
        GameManager::reset_for_tests();
        fixtures::Playthrough p;
        p.load(scenes::menu);
        p.load(scenes::finale);
        p.driver().run_for(19);
        Object* button = p.world().find(name);
        ASSERT_NE(button, nullptr);
        p.driver().press(button->position().xy());
        p.step(false);
        p.driver().release(button->position().xy());
        p.step(false);
        int heard = 0;
        for (const std::string& s : p.driver().sounds_played()) heard += s.rfind("btn", 0) == 0;
        EXPECT_EQ(heard, 1);
    }
}

// The rate button's click is the controller's; the scene binds the store link behind the
// parental gate to the same tap.
TEST(FinaleButtons, a_tap_on_rate_clicks_and_opens_the_parental_gate_for_the_store_page) {
    GameManager::reset_for_tests();
    fixtures::Playthrough p;
    p.load(scenes::menu);  // the ads manager comes with the menu scene and stays
    p.load(scenes::finale);
    p.driver().run_for(19);
    Object* rate = p.world().find("rate");
    ASSERT_NE(rate, nullptr);
    p.driver().press(rate->position().xy());
    p.step(false);
    p.driver().release(rate->position().xy());
    p.step(false);
    EXPECT_EQ(clicks(p).size(), 1u);
    EXPECT_NE(p.world().find("parental_gate"), nullptr);
    // The tap may go no further than the gate: no link has been handed to the platform yet, and
    // the finale is still the last scene asked for.
    EXPECT_TRUE(p.driver().platform().opened_links.empty()) << "nothing opens before a grown-up answers";
    EXPECT_EQ(p.world().load_requests().back(), scenes::finale);
}

}  // namespace
