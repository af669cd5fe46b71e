// The selection on the real scene 1: the train's visit and the wagon's visit, the padlock,
// shade and model chain, nothing tappable under the loading overlay, the colour flags each
// visit keeps, and the scene's tweens sampled mid-way.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "front_end_fixture.h"

using namespace motion;  // the words of a motion table: Row, K, Ease, Loop, Space
using fixtures::FrontEnd;

namespace {

// Switches all eight colour flags together, so that after a load each flag found off must have
// been cleared by the scene.
void all_flags(bool on) {
    GameManager& g = GameManager::Instance();
    g.yellow = g.green = g.black = g.red = on;
    g.yellow_bogie = g.green_bogie = g.black_bogie = g.red_bogie = on;
}

// Needs a loaded scene, because the overlay is looked up and dereferenced on each poll.
void wait_for_the_overlay(FrontEnd& f) {
    f.run_until([&] { return !f.find("loading_overlay")->active_self(); }, 5);
}

// One row per visit. The `offered` entries are read by index (0 padlock, 1 model, 2 shade), so
// their order matters.
struct Visit {
    const char* name;
    bool check1;
    const char* offered[3];  // lock, model, shadow
    const char* locked[2];   // the other lock and model: never react
    int picker;
    float train_alpha;       // "train1"'s tint
    bool train_colour_kept;
};
const Visit kVisits[] = {
    {"train's visit", false, {"lock1", "train1", "shadow1"}, {"lock2", "train2"}, scenes::train_colour, 1, false},
    {"wagon's visit", true, {"lock2", "train2", "shadow2"}, {"lock1", "train1"}, scenes::bogie_colour, 0.5f, true},
};

TEST(Selection, each_visit_offers_one_model_behind_its_wobbling_padlock) {
    for (const Visit& v : kVisits) {
        SCOPED_TRACE(v.name);
        FrontEnd f;
        // The flags go on before the load because the load is what clears them: red ends off on
        // the train's visit and stays on for the wagon's, while the bogie flags end off on both.
        all_flags(true);
        GameManager::Instance().check1 = v.check1;
        f.load(scenes::selection);
        GameManager& g = GameManager::Instance();
        EXPECT_EQ(g.red, v.train_colour_kept) << "the finale shows the train's colour";
        EXPECT_FALSE(g.red_bogie || g.green_bogie || g.black_bogie || g.yellow_bogie);
        EXPECT_EQ(f.find("train1")->sprite()->tint.a, v.train_alpha);
        if (v.check1) {
            EXPECT_EQ(f.find("shadow1")->sprite()->tint.a, 0);
            EXPECT_EQ(f.find("lock1")->sprite()->tint.a, 0);
        }
        const char* lock = v.offered[0];
        const char* model = v.offered[1];
        EXPECT_TRUE(f.world().tweens().has(f.find(lock))) << "the offered padlock wobbles";
        EXPECT_FALSE(f.world().tweens().has(f.find(v.locked[0])));
        EXPECT_EQ(f.driver.audio().count("letsplay"), 1);

        wait_for_the_overlay(f);
        // The overlay has gone by now, so it cannot be what keeps the other padlock and model from
        // reacting.
        for (const char* name : v.locked) {
            f.tap(name);
            EXPECT_FALSE(f.reacts(name)) << name;
        }
        f.tap(model);
        EXPECT_FALSE(f.world().pending_load()) << "the model waits behind its padlock";

        f.tap(lock);
        EXPECT_FALSE(f.reacts(lock)) << "a padlock reacts once";
        // A paused count of 1 means the wobble's tween is still there but held, so it no longer
        // turns the falling padlock.
        EXPECT_EQ(f.world().tweens().paused_count(f.find(lock)), 1u) << "its wobble stops";
        // The model's readiness is the signal waited for. The checks after it show that by then
        // the padlock has landed at (0, -4) and the shade has shrunk to nothing, so the model
        // cannot open early.
        f.run_until([&] { return f.reacts(model); }, 2);
        EXPECT_NEAR(f.find(lock)->position().x, 0, 1e-4);
        EXPECT_NEAR(f.find(lock)->position().y, -4, 1e-4);
        EXPECT_EQ(f.find(v.offered[2])->local_scale().x, 0);
        EXPECT_TRUE(f.reacts(model));
        for (const char* name : v.locked) EXPECT_FALSE(f.reacts(name)) << name;

        f.tap(model);
        // The model also reacts once: the tap that asks for the colour picker's scene switches it
        // off.
        EXPECT_FALSE(f.reacts(model));
        EXPECT_EQ(f.world().pending_load(), v.picker);
    }
}

TEST(Selection, nothing_under_the_loading_overlay_reacts) {
    FrontEnd f;
    f.load(scenes::selection);
    eng::Object* lock = f.find("lock1");
    const eng::Vec3 hanging = lock->position();
    // Three rounds, 40 steps apart, try the taps at different moments of the overlay's stay; the
    // assert on the overlay proves it was still up each time.
    for (int i = 0; i < 3; ++i) {
        f.step(40);
        ASSERT_TRUE(f.find("loading_overlay")->active_self());
        f.tap("lock1");
        // The button is enabled by hand so that only the overlay can stop the tap, then disabled
        // again to put the locked state back.
        f.find("train1")->button()->enabled = true;  // even a model that reacted
        f.tap("train1");
        f.find("train1")->button()->enabled = false;
        ASSERT_FALSE(f.world().pending_load());
        // Comparing y is enough to notice a fall, since the wobble is a rotation and leaves the
        // position alone.
        ASSERT_EQ(lock->position().y, hanging.y);
    }
    // The blocked taps must not use up the padlock's single reaction, or the model could never be
    // opened.
    EXPECT_TRUE(f.reacts("lock1"));
    EXPECT_FALSE(f.world().pending_load());
    wait_for_the_overlay(f);
    f.tap("lock1");
    EXPECT_FALSE(f.reacts("lock1")) << "once the overlay has gone, the padlock reacts";
}

// Each tap's click comes from its own range, all of it in sixty taps: a padlock from all six,
// the train from the deeper three, the wagon from the first five.
TEST(Selection, each_tap_clicks_from_its_own_range) {
    struct Case {
        const char* method;
        std::set<std::string> clicks;
    };
    const Case cases[] = {
        {"tap_lock1", {"btn1", "btn2", "btn3", "btn4", "btn5", "btn6"}},
        {"tap_lock2", {"btn1", "btn2", "btn3", "btn4", "btn5", "btn6"}},
        {"tap_train", {"btn4", "btn5", "btn6"}},
        {"tap_bogie", {"btn1", "btn2", "btn3", "btn4", "btn5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        FrontEnd f;
        f.load(scenes::selection);
        f.driver.audio().clear();
        for (int i = 0; i < 60; ++i) f.find("selection")->send(c.method);
        std::set<std::string> heard;
        for (const std::string& clip : f.driver.sounds_played())
            if (clip.rfind("btn", 0) == 0) heard.insert(clip);
        EXPECT_EQ(heard, c.clicks);
    }
}

// The scene's tweens on each visit, as a child plays it: heading, the offered padlock's
// wobble, its fall and its shade's shrink.
struct VisitMotion {
    bool check1;
    int offered;
    float wobble_delay;
};

TEST(Selection, tweens_sampled_mid_way) {
    for (const VisitMotion v : {VisitMotion{false, 1, 0.2f}, VisitMotion{true, 2, 0.4f}}) {
        SCOPED_TRACE(v.check1 ? "wagon's visit" : "train's visit");
        // The rows below keep `c_str()` pointers into these two strings, so the strings must
        // outlive the rows and stay unchanged.
        const std::string lock = "lock" + std::to_string(v.offered), shadow = "shadow" + std::to_string(v.offered);
        const auto ping_pong = eng::Loop::ping_pong;
        const auto world = motion::Space::world;
        // The columns run object, kind, target, duration, ease, delay. The heading's first scale
        // is delayed by 0.8, the duration of its move, so it starts as the heading arrives.
        const Row rows[] = {
            {"select", K::move, 0, 1.75f, 0.8f, Ease::easeInOutSine},
            {"select", K::scale, 0.65f, {}, 0.2f, Ease::easeInOutSine, 0.8f},
            {"select", K::scale, 1, {}, 0.5f, Ease::easeOutBounce, 0, world, eng::Loop::none, 1},
            {"select", K::scale, 0.95f, 1.1f, 1, Ease::easeOutElastic, 0, world, ping_pong, 2},
            {lock.c_str(), K::rotate, 20, {}, 0.6f, Ease::easeOutBounce, v.wobble_delay, world, ping_pong},
            {lock.c_str(), K::move, 0, -4, 0.8f, Ease::easeOutBounce},
            {shadow.c_str(), K::scale, 0, 0, 0.6f, Ease::easeOutElastic},
        };
        FrontEnd f;
        GameManager::Instance().check1 = v.check1;
        // Watching begins before the load so that tweens the scene starts by itself are recorded
        // from their beginning; the fall and the shrink come only with the tap.
        f.rec.watch_rows(rows);
        f.load(scenes::selection);
        wait_for_the_overlay(f);
        f.tap(lock);
        // Long enough for the 0.8 fall and the 0.6 shrink to finish before the rows are checked.
        f.run_for(2);
        for (const Row& r : rows) EXPECT_TRUE(f.rec.check(r));
    }
}

}  // namespace
