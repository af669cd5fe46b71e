// The two colour pickers on the real scenes 2 and 3: each button sets exactly its flag and
// loads its path's first level, nothing reacts before the title has landed, and the tweens
// of both twins sampled mid-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "front_end_fixture.h"

using namespace motion;  // the words of a motion table: Row, K, Ease, Loop, Space
using fixtures::FrontEnd;

namespace {

using Flag = bool GameManager::*;
const Flag kAllFlags[] = {&GameManager::yellow,       &GameManager::green,       &GameManager::black,
                          &GameManager::red,          &GameManager::yellow_bogie, &GameManager::green_bogie,
                          &GameManager::black_bogie,  &GameManager::red_bogie};

struct Tap {
    int scene;
    int button;
    Flag flag;
    int next_scene;
    int sound_lo, sound_hi;
};
const Tap kTaps[] = {
    {scenes::train_colour, 1, &GameManager::yellow, scenes::train_delivery, 4, 6},
    {scenes::train_colour, 2, &GameManager::green, scenes::train_delivery, 1, 6},
    {scenes::train_colour, 3, &GameManager::black, scenes::train_delivery, 4, 6},
    {scenes::train_colour, 4, &GameManager::red, scenes::train_delivery, 1, 6},
    {scenes::bogie_colour, 1, &GameManager::yellow_bogie, scenes::parts, 1, 6},
    {scenes::bogie_colour, 2, &GameManager::green_bogie, scenes::parts, 1, 6},
    {scenes::bogie_colour, 3, &GameManager::black_bogie, scenes::parts, 1, 6},
    {scenes::bogie_colour, 4, &GameManager::red_bogie, scenes::parts, 1, 6},
};

std::string colour(int n) { return "color" + std::to_string(n); }

TEST(ColourPickers, each_button_sets_exactly_its_flag_and_loads_the_path) {
    for (const Tap& t : kTaps) {
        SCOPED_TRACE("scene " + std::to_string(t.scene) + " button " + std::to_string(t.button));
        FrontEnd f;
        GameManager& g = GameManager::Instance();
        // The other path's colour was chosen earlier and must survive; the picker's own are a
        // previous play-through's and are forgotten.
        for (Flag flag : kAllFlags) g.*flag = true;
        f.load(t.scene);
        f.run_for(0.85f);
        f.tap(colour(t.button));
        const int own_first = t.scene == scenes::train_colour ? 0 : 4;  // the picker's four flags
        for (int i = 0; i < 8; ++i) {
            const bool own = i >= own_first && i < own_first + 4;
            EXPECT_EQ(g.*kAllFlags[i], !own || kAllFlags[i] == t.flag) << i;
        }
        EXPECT_EQ(f.world().pending_load(), t.next_scene);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_FALSE(f.reacts(colour(i)));
            EXPECT_EQ(f.world().tweens().paused_count(f.find(colour(i))), f.world().tweens().count(f.find(colour(i))));
        }

        // The click comes from the picker's range for the button, all of it in forty taps, and
        // the voice says the colour.
        f.driver.audio().clear();
        for (int i = 0; i < 40; ++i) f.find(t.scene == scenes::train_colour ? "seltraincolor" : "selbogiecolor")
                                         ->send("tap_colr" + std::to_string(t.button));
        std::set<std::string> clicks, range, said;
        for (const std::string& clip : f.driver.sounds_played()) (clip.rfind("btn", 0) == 0 ? clicks : said).insert(clip);
        for (int m = t.sound_lo; m <= t.sound_hi; ++m) range.insert("btn" + std::to_string(m));
        EXPECT_EQ(clicks, range);
        const char* const kSaid[] = {"say_yellow", "say_green", "say_black", "say_red"};
        EXPECT_EQ(said, std::set<std::string>{kSaid[t.button - 1]});
    }
}

TEST(ColourPickers, taps_before_the_title_has_landed_do_nothing) {
    for (int scene : {scenes::train_colour, scenes::bogie_colour}) {
        SCOPED_TRACE(scene);
        FrontEnd f;
        f.load(scene);
        eng::Object* title = f.find("title");
        while (f.world().tweens().has(title) && title->position().y != 1.79f) {
            ASSERT_LT(f.world().time(), 1);
            f.tap(colour(1 + static_cast<int>(f.world().frame_count() % 4)));
            ASSERT_FALSE(f.world().pending_load()) << "at " << f.world().time() << " s";
        }
        f.step();
        f.tap("color3");
        EXPECT_EQ(f.world().pending_load(), scene == scenes::train_colour ? scenes::train_delivery : scenes::parts);
    }
}

// Tweens of the twins: the title's drop, the buttons' pulses out of step, and the title's
// idle motion, which is what differs.
const auto kPingPong = eng::Loop::ping_pong;
const auto kWorld = motion::Space::world;
const Row kBothPickers[] = {
    {"title", K::move, 0, 1.79f, 0.8f, Ease::easeInOutBounce},
    {"color1", K::scale, 0.98f, 0.99f, 1, Ease::easeOutSine, 0.2f, kWorld, kPingPong},
    {"color2", K::scale, 0.98f, 0.99f, 1, Ease::easeOutSine, 0.4f, kWorld, kPingPong},
    {"color3", K::scale, 0.98f, 0.99f, 1, Ease::easeOutSine, 0.2f, kWorld, kPingPong},
    {"color4", K::scale, 0.98f, 0.99f, 1, Ease::easeOutSine, 0.4f, kWorld, kPingPong},
};
const Row kTrainTitle = {"title", K::scale, 0.98f, 0.99f, 1, Ease::easeOutSine, 0.2f, kWorld, kPingPong};
// Turned by 5 degrees at once, then to -2 at 20 degrees a second: 0.35 s a leg.
const Row kBogieTitle = {"title", K::rotate, -2, {}, 0.35f, Ease::linear, 0, kWorld, kPingPong};

TEST(ColourPickers, tweens_sampled_mid_way) {
    for (int scene : {scenes::train_colour, scenes::bogie_colour}) {
        SCOPED_TRACE(scene);
        FrontEnd f;
        f.rec.watch_rows(kBothPickers);
        f.load(scene);
        float low = 0, high = 0;  // the title's turn
        for (int i = 0; i < 180; ++i) {
            f.step();
            low = std::min(low, f.find("title")->rotation());
            high = std::max(high, f.find("title")->rotation());
        }
        for (const Row& r : kBothPickers) EXPECT_TRUE(f.rec.check(r));
        const Row& idle = scene == scenes::train_colour ? kTrainTitle : kBogieTitle;
        EXPECT_TRUE(f.rec.check(idle));
        EXPECT_EQ(f.rec.count("title", scene == scenes::train_colour ? K::rotate : K::scale), 0) << "only its own idle motion";
        const bool sways = scene == scenes::bogie_colour;  // from 5 degrees, turned at once, to -2
        EXPECT_NEAR(high, sways ? 5 : 0, 1e-4);
        EXPECT_NEAR(low, sways ? -2 : 0, 0.05f);
    }
}

}  // namespace
