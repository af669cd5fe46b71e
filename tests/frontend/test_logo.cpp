// The logo on the real scene 0: it starts on its first frame, pops the words in reading
// order, waits for the hat's clip, slides the menu in and hands over; it plays once per run;
// and a scene whose hat clip cannot end is refused at load.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "front_end_fixture.h"

using namespace motion;  // the words of a motion table: Row, K, Ease, Loop, Space
using fixtures::FrontEnd;

namespace {

// The logo's tweens, as the scene plays from its first frame.
const Row kLogoMotion[] = {
    {"Tarvo", K::scale, 1, 1, 0.5f, Ease::easeOutElastic},
    {"Wimble", K::scale, 1, 1, 0.5f, Ease::easeOutElastic},
    {"Quessa", K::scale, 1, 1, 0.5f, Ease::easeOutElastic},
    {"MainMenu", K::move, 0, 0, 1, Ease::linear},
};

TEST(Logo, each_step_tween_sampled_mid_way) {
    FrontEnd f;
    f.rec.watch_rows(kLogoMotion);
    f.open_menu();
    for (const Row& r : kLogoMotion) EXPECT_TRUE(f.rec.check(r));
}

// When each step began, in seconds from the scene's first frame.
struct Timeline {
    double tarvo = -1, wimble = -1, quessa = -1, hat = -1, slide = -1, title = -1;
};

TEST(Logo, plays_from_its_first_frame_and_hands_over_after_the_hat) {
    FrontEnd f;
    f.load(scenes::menu);
    Timeline t;
    auto mark = [&](double& when, bool now) {
        if (when < 0 && now) when = f.world().time();
    };
    const double start = f.world().time();
    for (int i = 0; i < 6 * 60; ++i) {
        mark(t.tarvo, f.find("Tarvo")->local_scale().x > 0.2f);
        mark(t.wimble, f.find("Wimble")->local_scale().x > 0.2f);
        mark(t.quessa, f.find("Quessa")->local_scale().x > 0.2f);
        mark(t.hat, f.find("HatAnim")->animator()->is_playing());
        mark(t.slide, f.find("MainMenu")->position().x < 18);
        mark(t.title, f.find("title")->local_scale().x > 0);
        if (t.slide < 0 && t.hat >= 0) { ASSERT_TRUE(f.find("HatAnim")->animator()->is_playing() || f.world().time() - t.hat >= 1); }
        f.step();
    }
    const double frame = 1.0 / 60;
    EXPECT_NEAR(t.tarvo - start, 0, frame + 1e-6);
    EXPECT_NEAR(t.wimble - start, 0.5, 2 * frame + 1e-6);
    EXPECT_NEAR(t.quessa - start, 1.0, 3 * frame + 1e-6);
    EXPECT_NEAR(t.hat - start, 1.5, 4 * frame + 1e-6);
    EXPECT_NEAR(t.slide - t.hat, 1.0, 2 * frame + 1e-6) << "the slide waits for the hat's twelve frames at 12 fps";
    EXPECT_NEAR(t.title - t.slide, 1.0, 2 * frame + 1e-6) << "the menu's entrance starts when it has arrived";
    EXPECT_TRUE(f.menu_in_place());
}

TEST(Logo, plays_once_per_run_home_finds_the_menu_in_place) {
    FrontEnd f(true);
    f.open_menu();
    const double first_visit = f.world().time();
    f.load(scenes::selection);
    f.load(scenes::menu);
    EXPECT_TRUE(f.menu_in_place());
    EXPECT_EQ(f.find("Tarvo")->local_scale().x, 0.2f) << "the words stay as authored under the menu";
    EXPECT_FALSE(f.find("HatAnim")->animator()->is_playing());
    f.step(2);
    EXPECT_GT(f.find("title")->local_scale().x, 0) << "the entrance plays at once";
    EXPECT_GT(first_visit, 3.4);
}

// Scene 0 as its file gives it, with "HatAnim" changed.
std::string scene0_with_hat(const std::function<void(nlohmann::json&)>& change) {
    std::ifstream in(eng::Assets::default_content_dir() + "/scenes/0.json");
    nlohmann::json scene;
    in >> scene;
    for (auto& o : scene["objects"])
        if (o["name"] == "HatAnim") change(o);
    return scene.dump();
}

TEST(Logo, a_hat_clip_that_cannot_end_is_refused_at_load) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* error;  // empty: loads
    };
    const Case cases[] = {
        {"as shipped", [](nlohmann::json&) {}, ""},
        {"looping", [](nlohmann::json& h) { h["animator"]["clips"][0]["loop"] = true; }, "loops"},
        {"no frames", [](nlohmann::json& h) { h["animator"]["clips"][0]["frames"] = nlohmann::json::array(); },
         "never ends"},
        // The scene loader itself refuses a clip of no speed, before the Logo looks at it.
        {"still", [](nlohmann::json& h) { h["animator"]["clips"][0]["fps"] = 0; },
         "object \"HatAnim\": animator.clips.fps: must be above 0"},
        {"no animator", [](nlohmann::json& h) { h.erase("animator"); }, "needs a sprite animator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrontEnd f;
        std::string error;
        const bool loaded = f.driver.load_text(scene0_with_hat(c.change), &error);
        if (!*c.error) {
            EXPECT_TRUE(loaded) << error;
            continue;
        }
        EXPECT_FALSE(loaded);
        if (std::string(c.error).find("object ") == std::string::npos) {
            EXPECT_NE(error.find("object \"Logo\": Logo: "), std::string::npos) << error;
        }
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
