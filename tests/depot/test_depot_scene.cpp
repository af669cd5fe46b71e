// The depot on its real scene file: the kept builds in their stalls and colours, the empty
// shed, a tap that toots and bobs, a drag that slides the shed and stops at its ends, the
// newest pair driving in from the finale, and the ways home.
#include <gtest/gtest.h>

#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "state/depot_store.h"
#include "state/scene_list.h"
#include "support/motion.h"
#include "support/playthrough.h"

using eng::Ease;
using eng::Object;
using K = eng::TweenKind;

namespace {

std::string frame(eng::World& w, const std::string& name) { return std::string(w.find(name)->sprite()->frame_name()); }

int heard(fixtures::Playthrough& p, const std::string& clip) {
    int n = 0;
    for (const std::string& s : p.driver().sounds_played()) n += s == clip;
    return n;
}

void tap(fixtures::Playthrough& p, eng::Vec2 at) {
    p.driver().press(at);
    p.step(false);
    p.driver().release(at);
    p.step(false);
}

// Builds added oldest first, as the finale adds them.
void open_depot(fixtures::Playthrough& p, std::initializer_list<std::pair<int, int>> builds, bool arrival = false) {
    GameManager::reset_for_tests();
    for (auto [engine, wagon] : builds) depot::add(p.driver().settings(), engine, wagon);
    GameManager::Instance().depot_arrival = arrival;
    p.load(scenes::depot);
}

TEST(Depot, builds_stand_newest_first_two_to_a_stall_in_their_colours) {
    fixtures::Playthrough p;
    open_depot(p, {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {1, 0}});
    eng::World& w = p.world();
    struct Row {
        const char* pair;
        float x, y;
        const char* engine;
        const char* wagon;
    };
    const Row rows[] = {
        {"build1", -1.75f, 1.04375f, "train4", "bogie2"},  // green engine, yellow wagon: the newest
        {"build2", -1.75f, -1.75625f, "train1", "bogie3"}, // below it, the one before
        {"build3", 3.25f, 1.04375f, "train2", "bogie4"},
        {"build4", 3.25f, -1.75625f, "train4", "bogie1"},
        {"build5", 8.25f, 1.04375f, "train3", "bogie2"},   // the oldest
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pair);
        Object* pair = w.find(r.pair);
        EXPECT_TRUE(pair->active_in_hierarchy());
        EXPECT_NEAR(pair->position().x, r.x, 1e-4);
        EXPECT_NEAR(pair->position().y, r.y, 1e-4);
        EXPECT_EQ(frame(w, std::string(r.pair) + "_engine"), r.engine);
        EXPECT_EQ(frame(w, std::string(r.pair) + "_wagon"), r.wagon);
    }
    EXPECT_FALSE(w.find("build6")->active_in_hierarchy());
    EXPECT_FALSE(w.find("empty_shed")->active_in_hierarchy());
    EXPECT_TRUE(p.driver().log().texts(eng::LogLevel::error).empty());
}

TEST(Depot, an_empty_shed_shows_a_faded_pair_and_play_which_starts_a_round) {
    fixtures::Playthrough p;
    open_depot(p, {});
    eng::World& w = p.world();
    EXPECT_TRUE(w.find("empty_shed")->active_in_hierarchy());
    EXPECT_FALSE(w.find("build1")->active_in_hierarchy());
    EXPECT_FLOAT_EQ(w.find("ghost_engine")->sprite()->tint.a, 0.35f);
    tap(p, w.find("depot_play")->position().xy());
    EXPECT_EQ(w.pending_load(), scenes::selection);
}

TEST(Depot, a_tap_toots_and_bobs_the_train_under_the_finger_and_nothing_elsewhere) {
    fixtures::Playthrough p;
    open_depot(p, {{0, 0}, {1, 1}});
    eng::World& w = p.world();
    motion::Recorder rec(w);
    rec.watch("build1");
    const eng::Vec2 newest = w.find("build1_engine")->position().xy();
    tap(p, {newest.x, newest.y});
    for (int i = 0; i < 40; ++i) p.step(false), rec.after_frame();
    EXPECT_EQ(heard(p, "toot"), 1);
    EXPECT_TRUE(rec.check({"build1", K::move, {}, 1.20375f, 0.15f, Ease::easeOutQuad, 0, motion::Space::local}));
    EXPECT_TRUE(rec.check({"build1", K::move, {}, 1.04375f, 0.35f, Ease::easeOutBounce, 0, motion::Space::local,
                           eng::Loop::none, 1}));
    tap(p, {newest.x, newest.y + 1.9f});  // the wall above the train: no train there
    EXPECT_EQ(heard(p, "toot"), 1);
    EXPECT_FALSE(w.tweens().has(w.find("build2")));
}

// A finger on the newest train that moves at most 0.2 still taps; further, it drags, and past
// the start the shed follows at 0.35 of the finger while it is held.
TEST(Depot, a_finger_that_moves_at_most_0_2_taps_and_past_the_start_the_shed_follows_at_0_35) {
    struct Case {
        const char* label;
        float moved;   // world units to the right, then let go there
        int toots;
        float held_x;  // the shed while the finger is still down
    };
    const Case cases[] = {
        {"still a tap", 0.19f, 1, 0},
        {"just a drag", 0.21f, 0, 0.0735f},
        {"pulled well past the start", 2, 0, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fixtures::Playthrough p;
        open_depot(p, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 1}, {1, 2}, {2, 3}});
        const eng::Vec2 at = p.world().find("build1_engine")->position().xy();
        p.driver().press(at);
        p.step(false);
        p.driver().move({at.x + c.moved, at.y});
        p.step(false);
        EXPECT_NEAR(p.world().find("shed")->local_position().x, c.held_x, 1e-4);
        p.driver().release({at.x + c.moved, at.y});
        p.step(false);
        EXPECT_EQ(heard(p, "toot"), c.toots);
    }
}

TEST(Depot, a_drag_slides_the_shed_and_it_comes_to_rest_inside_its_ends) {
    struct Case {
        const char* label;
        int builds;
        float drag;     // world units the finger goes, right is positive
        float rest_x;   // where the shed comes to rest
    };
    // 16:9 shows x up to 5.6889: seven builds fill four stalls, whose last edge (14.5) may
    // come to 0.4 inside the view; two builds fit on the screen and do not scroll.
    const Case cases[] = {
        {"past the far end", 7, -14, -9.2111f},
        {"back past the start", 7, 14, 0},
        {"one stall along, gliding on a quarter second at 5 a second", 7, -5, -6.25f},
        {"nothing to scroll", 2, -6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fixtures::Playthrough p;
        GameManager::reset_for_tests();
        for (int i = 0; i < c.builds; ++i) depot::add(p.driver().settings(), i % 4, i % 4);
        p.load(scenes::depot);
        if (c.drag > 0) p.world().find("shed")->set_local_position({-9.2111f, 0, 0});
        const eng::Vec2 from{0.5f, -0.2f};
        p.driver().drag(from, {from.x + c.drag, from.y}, 60);
        p.driver().step();
        p.driver().run_for(1);
        EXPECT_NEAR(p.world().find("shed")->local_position().x, c.rest_x, 0.02f);
        EXPECT_EQ(heard(p, "toot"), 0) << "a drag is not a tap";
    }
}

TEST(Depot, from_the_finale_the_newest_pair_drives_in_and_parks_with_a_toot_and_stars) {
    fixtures::Playthrough p;
    open_depot(p, {{2, 2}, {3, 1}}, true);
    eng::World& w = p.world();
    motion::Recorder rec(w);
    rec.watch("build1");
    rec.watch("build1_wheel1");
    rec.after_frame();
    EXPECT_LT(w.find("build1")->position().x, w.view().left) << "it starts out of sight";
    EXPECT_FALSE(GameManager::Instance().depot_arrival) << "once";
    for (int i = 0; i < 200; ++i) p.step(false), rec.after_frame();
    EXPECT_TRUE(rec.check({"build1", K::move, -1.75f, {}, 3, Ease::easeOutQuad, 0, motion::Space::local}));
    EXPECT_TRUE(rec.check({"build1_wheel1", K::rotate, -1080.0f, {}, 3, Ease::easeOutQuad, 0, motion::Space::local}));
    EXPECT_EQ(heard(p, "train"), 1);
    EXPECT_EQ(heard(p, "toot"), 1) << "it toots as it parks";
    EXPECT_EQ(p.driver().particles_played("stars"), 1);
    EXPECT_NEAR(w.find("build2")->position().x, -1.75f, 1e-4) << "the one before stands in its place";
}

TEST(Depot, home_and_back_go_to_the_menu_once) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "Back" : "home");
        fixtures::Playthrough p;
        open_depot(p, {{1, 1}});
        if (back) {
            p.world().back_key();
            p.step(false);
            p.world().back_key();
            p.step(false);
        } else {
            tap(p, p.world().find("depot_home")->position().xy());
        }
        ASSERT_TRUE(p.world().pending_load() || !p.world().load_requests().empty());
        EXPECT_EQ(p.world().load_requests().back(), scenes::menu);
    }
}

}  // namespace
