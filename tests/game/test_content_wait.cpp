// The browser fetches most of the content while the game plays: a scene whose files have not
// arrived waits, with the scene on screen kept as it is and deaf to touches, and loads as soon
// as they are there.
#include <gtest/gtest.h>

#include <set>

#include "game/app.h"
#include "platform/base/log.h"
#include "platform/render/draw_list.h"
#include "state/game_manager.h"
#include "support/app_support.h"
#include "support/own_packs.h"

namespace {

struct Fixture : fixtures::AppSupport {
    Fixture() {
        platform.scene_content_ready = [this](int scene) {
            asked.insert(scene);
            return arrived.count(scene) != 0;
        };
    }
    game::App make(int start_scene) {
        game::AppOptions o;
        o.start_scene = start_scene;
        o.seed = 3;
        return game::App(o, services(), clips);
    }
    int loads(const char* scene) const {
        int n = 0;
        for (const std::string& line : log.texts(eng::LogLevel::info)) n += line == scene;
        return n;
    }
    std::set<int> arrived{0};
    std::set<int> asked;
};

// `seconds` of 1/60 s frames.
void run_frames(game::App& app, double seconds) {
    eng::DrawList out;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        out.clear_quads();
        ASSERT_TRUE(app.frame(1.0f / 60, 1280, 720, out));
    }
}

TEST(ContentWait, ASceneWaitsOnScreenUntilItsFilesArriveThenLoads) {
    Fixture f;
    game::App app = f.make(4);
    eng::DrawList out;
    for (int i = 0; i < 30; ++i) {
        out.clear_quads();
        ASSERT_TRUE(app.frame(1.0f / 60, 1280, 720, out));
    }
    EXPECT_EQ(f.loads("scene 0 loaded"), 1);
    EXPECT_EQ(f.loads("scene 4 loaded"), 0);
    EXPECT_TRUE(f.asked.count(4));
    EXPECT_EQ(app.world().scene_index(), 0);
    EXPECT_EQ(app.world().pending_load(), std::optional<int>(4));
    // The menu's picture is still drawn while it waits, and stands still.
    EXPECT_FALSE(out.quads.empty());
    const std::size_t drawn = out.quads.size();
    const double world_time = app.world().time();
    app.on_pointer({eng::PointerEvent::Kind::down, {640, 360}});
    app.on_pointer({eng::PointerEvent::Kind::up, {640, 360}});
    out.clear_quads();
    ASSERT_TRUE(app.frame(1.0f / 60, 1280, 720, out));
    EXPECT_EQ(out.quads.size(), drawn);
    EXPECT_EQ(app.world().time(), world_time);

    f.arrived.insert(4);
    out.clear_quads();
    ASSERT_TRUE(app.frame(1.0f / 60, 1280, 720, out));
    EXPECT_EQ(f.loads("scene 4 loaded"), 1);
    EXPECT_EQ(app.world().scene_index(), 4);
    EXPECT_GT(app.world().time(), world_time);
}

// The browser starts the game on the logo's files: the logo plays, and the menu slides in over
// it only once the menu's own files are here too (asked for every frame meanwhile).
TEST(ContentWait, TheLogoRestsAfterTheHatUntilTheMenusFilesArrive) {
    Fixture f;
    f.arrived.clear();
    game::App app = f.make(0);
    const auto run = [&](double seconds) { run_frames(app, seconds); };
    const auto menu_x = [&] { return app.world().find("MainMenu")->position().x; };
    run(6);  // words 1.5 s and hat 1 s, then long past the 1 s slide
    EXPECT_EQ(app.world().scene_index(), 0);
    EXPECT_EQ(menu_x(), 18) << "the menu stays away while its files are on their way";
    EXPECT_EQ(app.world().find("title")->local_scale().x, 0);
    f.asked.clear();
    run(0.1);
    EXPECT_TRUE(f.asked.count(0)) << "it asks again each frame";

    f.arrived.insert(0);
    run(0.5);
    EXPECT_NEAR(menu_x(), 9, 0.5) << "half way after half the 1 s slide";
    run(0.6);
    EXPECT_EQ(menu_x(), 0);
    EXPECT_EQ(f.log.texts(eng::LogLevel::error).size(), 0u);
}

// The browser brings the hat's trick just behind the logo's first frame: until its pages are
// here the hat holds its first frame, never drawing one that is not; then it plays, as ever.
TEST(ContentWait, TheHatHoldsItsFirstFrameUntilItsPagesArrive) {
    fixtures::OwnPacks packs;
    if (packs.built.empty()) GTEST_SKIP() << "a build without packed pages draws from the PNGs";
    std::vector<std::string> trick;
    for (int i = 1; i < 12; ++i) trick.push_back("hat_" + std::to_string(i));
    const std::vector<std::string> aside = packs.move_aside_pages_of("menu", trick);
    ASSERT_FALSE(aside.empty());
    Fixture f;
    game::App app = f.make(0);
    const auto run = [&](double seconds) { run_frames(app, seconds); };
    run(3);  // the words are up after 1.5 s; the trick would be over at 2.5 s
    const eng::Object* hat = app.world().find("HatAnim");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->sprite()->frame_name(), "hat_0");
    EXPECT_FALSE(hat->animator()->is_playing());
    EXPECT_FALSE(f.asked.count(0)) << "the logo asks for the menu only once the hat is done";

    packs.bring_back(aside);
    run(0.5);
    EXPECT_TRUE(hat->animator()->is_playing());
    EXPECT_NE(hat->sprite()->frame_name(), "hat_0");
    run(0.6);  // its twelve frames at 12 a second
    EXPECT_EQ(hat->sprite()->frame_name(), "hat_11");
    EXPECT_TRUE(f.asked.count(0));
    EXPECT_EQ(f.log.texts(eng::LogLevel::error).size(), 0u);
}

}  // namespace
