// The game as `toytrain --headless --autoplay` runs it, with no --scene, on a fresh settings
// store: from the logo through the privacy panel, the menu, the selection, the train's colour
// and the three train levels back to the selection, on through the wagon's padlock and colour
// and the two wagon levels to the finale; from there to the depot, where the pair just built
// parks, and home to the menu for the next round. The log's "scene N loaded" lines tell the
// way it took, and the depot keeps each round's pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "game/app.h"
#include "platform/base/log.h"
#include "platform/render/draw_list.h"
#include "state/depot_store.h"
#include "state/game_manager.h"
#include "support/fresh_run.h"

namespace {

struct Outcome {
    std::vector<std::string> loaded;  // the "scene N loaded" lines
    bool finished = false;
    int status = -1;
    bool train_flags[4]{}, bogie_flags[4]{};
    int panel_keys = 0;
    std::vector<depot::Build> depot;
};

Outcome play(std::optional<Colour> colour, std::uint64_t seed) {
    fixtures::reset_run_statics();
    eng::LogCapture log;
    eng::ClipLibrary clips;
    std::string error;
    clips.load_manifest(eng::Assets::default_content_dir() + "/sounds", error);
    eng::MemorySettings settings;
    eng::SilentAudio audio(clips);
    eng::PlatformServices platform;
    game::AppOptions o;
    o.autoplay = true;
    o.colour = colour;
    o.seed = seed;
    game::App app(o, {&settings, &audio, &platform}, clips);
    eng::DrawList out;
    Outcome r;
    auto loaded = [&] {
        r.loaded.clear();
        for (const std::string& line : log.texts(eng::LogLevel::info))
            if (line.rfind("scene ", 0) == 0 && line.find(" loaded") != std::string::npos) r.loaded.push_back(line);
        return r.loaded;
    };
    // Two whole rounds: until the second depot's "home" has brought the menu back.
    auto two_rounds = [&] { return std::count(r.loaded.begin(), r.loaded.end(), "scene 0 loaded") >= 3; };
    for (int i = 0; i < 60 * 900 && app.frame(1.0f / 60, 1280, 720, out); ++i)
        if (i % 60 == 0 && (loaded(), two_rounds())) break;
    loaded();
    r.finished = app.finished();
    r.status = app.exit_status();
    const GameManager& g = GameManager::Instance();
    const bool train[4] = {g.yellow, g.green, g.black, g.red};
    const bool bogie[4] = {g.yellow_bogie, g.green_bogie, g.black_bogie, g.red_bogie};
    std::copy(train, train + 4, r.train_flags);
    std::copy(bogie, bogie + 4, r.bogie_flags);
    r.panel_keys = settings.get("PrivacyPanelShownOnce") + settings.get("ConsentSet");
    r.depot = depot::read(settings);
    return r;
}

TEST(FrontEndPath, autoplay_plays_two_whole_rounds_from_the_logo_each_by_the_depot_and_home) {
    struct Case {
        std::optional<Colour> colour;
        std::uint64_t seed;
    };
    for (const Case c : {Case{Colour::red, 5}, Case{std::nullopt, 9}}) {
        SCOPED_TRACE(c.colour ? "--colour red" : "seeded colours");
        const Outcome r = play(c.colour, c.seed);
        const std::vector<std::string> round = {"scene 1 loaded", "scene 2 loaded", "scene 4 loaded", "scene 7 loaded",
                                                "scene 8 loaded", "scene 1 loaded", "scene 3 loaded", "scene 5 loaded",
                                                "scene 6 loaded", "scene 9 loaded", "scene 10 loaded",
                                                "scene 0 loaded"};
        std::vector<std::string> expected = {"scene 0 loaded"};
        expected.insert(expected.end(), round.begin(), round.end());
        expected.insert(expected.end(), round.begin(), round.end());
        EXPECT_EQ(r.loaded, expected);
        ASSERT_EQ(r.depot.size(), 2u) << "each round's engine and wagon kept";
        if (c.colour) {
            for (const depot::Build& b : r.depot) EXPECT_EQ(std::pair(b.engine, b.wagon), std::pair(3, 3)) << "red and red";
        }
        EXPECT_FALSE(r.finished) << "the demo goes on round after round";
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.panel_keys, 2) << "OK was tapped on the privacy panel";
        // Back at the menu, whose start clears every colour for the next round.
        EXPECT_EQ(std::count(r.train_flags, r.train_flags + 4, true), 0);
        EXPECT_EQ(std::count(r.bogie_flags, r.bogie_flags + 4, true), 0);
    }
}

}  // namespace
