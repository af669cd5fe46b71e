// Runs recorded and played again: every touch and Back of a run written with its game time and
// window position, read back line by line with every line checked, and played into a fresh run
// to the very same state; the monkey's finding written down to replay.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/app.h"
#include "game/replay.h"
#include "platform/base/log.h"
#include "state/game_manager.h"
#include "support/fresh_run.h"

namespace {

namespace fs = std::filesystem;
using Input = eng::World::Input;

TEST(Recording, a_recording_reads_back_as_it_was_written) {
    const game::InputEvent events[] = {
        {0.0, Input::down, {640, 360}},
        {0.016667, Input::move, {641.25f, 359.5f}},
        {0.033333, Input::up, {-12.125f, 2000.0f}},
        {1.5, Input::back, {}},
    };
    std::string text = "# seed 42\n";
    for (const auto& e : events) text += game::format_event(e);
    EXPECT_EQ(text,
              "# seed 42\n"
              "0.000000 640 360 down\n"
              "0.016667 641.25 359.5 move\n"
              "0.033333 -12.125 2000 up\n"
              "1.500000 back\n");
    game::Recording r;
    std::string error;
    ASSERT_TRUE(game::parse_recording(text, "run.txt", r, error)) << error;
    ASSERT_TRUE(r.seed);
    EXPECT_EQ(*r.seed, 42u);
    ASSERT_EQ(r.events.size(), std::size(events));
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        EXPECT_EQ(r.events[i].time, events[i].time);
        EXPECT_EQ(r.events[i].kind, events[i].kind);
        EXPECT_EQ(r.events[i].px.x, events[i].px.x);
        EXPECT_EQ(r.events[i].px.y, events[i].px.y);
    }
}

TEST(Recording, every_line_is_checked_and_the_first_bad_one_is_named) {
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"1 2 3 down\n\n2 back\n", "run.txt: line 2: an empty line"},
        {"1 2 3 down\n0.5 2 3 up\n", "run.txt: line 2: the time goes back"},
        {"-1 2 3 down\n", "run.txt: line 1: the time \"-1\" is not seconds from 0 on"},
        {"nan 2 3 down\n", "run.txt: line 1: the time \"nan\" is not seconds from 0 on"},
        {"0x10 2 3 down\n", "run.txt: line 1: the time \"0x10\" is not seconds from 0 on"},
        {"2000000 2 3 down\n", "run.txt: line 1: the time \"2000000\" is not seconds from 0 on"},
        {"1 2 3 press\n", "run.txt: line 1: \"press\" is not down, move or up"},
        {"1 2 inf up\n", "run.txt: line 1: x and y must be window pixels"},
        {"1 2e7 3 up\n", "run.txt: line 1: x and y must be window pixels"},
        {"1 2 down\n", "run.txt: line 1: expected \"T x y down|move|up\" or \"T back\""},
        {"1 back now\n", "run.txt: line 1: expected \"T x y down|move|up\" or \"T back\""},
        {"1 2 3 down up\n", "run.txt: line 1: expected \"T x y down|move|up\" or \"T back\""},
        {"# seed -4\n", "run.txt: line 1: the seed is not a positive whole number"},
        {"# seed 1.5\n", "run.txt: line 1: the seed is not a positive whole number"},
        {std::string("1 2 3 down\n1 2\0 3 up\n", 22), "run.txt: line 2: x and y must be window pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        game::Recording r;
        std::string error;
        EXPECT_FALSE(game::parse_recording(c.text, "run.txt", r, error));
        EXPECT_EQ(error, c.error);
    }
    // Comments of any other kind, Windows line ends and no last newline are fine.
    game::Recording r;
    std::string error;
    EXPECT_TRUE(game::parse_recording("# made by hand\r\n1 2 3 down\r\n1 2 3 up", "run.txt", r, error)) << error;
    EXPECT_EQ(r.events.size(), 2u);
}

// A folder of this test's own, the current folder while it lives (the monkey writes there).
struct TempFolder {
    TempFolder() : dir(fs::path(testing::TempDir()) / ("toytrain_replay_" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        old = fs::current_path();
        fs::current_path(dir);
    }
    ~TempFolder() {
        fs::current_path(old);
        fs::remove_all(dir);
    }
    fs::path dir, old;
};

// The state a run ends in, as exactly as a test can see it: the scene and every object's place.
std::string state_of(game::App& app) {
    std::ostringstream out;
    out.precision(9);
    out << "scene " << app.world().scene_index() << " at " << app.time() << "\n";
    for (const auto& o : app.world().objects())
        if (!o->destroyed())
            out << o->name() << " " << o->position().x << " " << o->position().y << " " << o->active_in_hierarchy() << "\n";
    return out.str();
}

struct GameRun {
    explicit GameRun(game::AppOptions o) : clips(), audio(clips), app((fixtures::reset_run_statics(), o), {&settings, &audio, &platform}, clips) {}
    // Frames until `frames` or the run ends; false when it ended.
    bool frames(int n) {
        eng::DrawList out;
        for (int i = 0; i < n; ++i)
            if (!app.frame(1.0f / 60, 1280, 720, out)) return false;
        return true;
    }
    eng::ClipLibrary clips;
    eng::MemorySettings settings;
    eng::SilentAudio audio;
    eng::PlatformServices platform;
    game::App app;
};

TEST(Replay, an_autoplayed_run_recorded_and_played_again_ends_in_the_same_state) {
    TempFolder folder;
    game::AppOptions o;
    o.autoplay = true;
    o.seed = 4;
    o.colour = Colour::green;
    o.record = (folder.dir / "run.txt").string();
    std::string recorded;
    {
        GameRun run(o);
        ASSERT_TRUE(run.frames(60 * 40));
        recorded = state_of(run.app);
    }
    game::Recording r;
    std::string error;
    ASSERT_TRUE(game::read_recording(o.record, r, error)) << error;
    EXPECT_GT(r.events.size(), 20u) << "the autoplayer's taps and drags";
    ASSERT_TRUE(r.seed);
    EXPECT_EQ(*r.seed, 4u);

    game::AppOptions again;
    again.colour = Colour::green;
    again.replay = o.record;  // its seed from the file
    GameRun replay(again);
    ASSERT_TRUE(replay.frames(60 * 40));
    EXPECT_EQ(state_of(replay.app), recorded);
    EXPECT_GE(replay.app.world().scene_index(), 4) << "it played into the levels: " << recorded.substr(0, 40);
}

TEST(Replay, a_recording_that_cannot_be_read_ends_the_run_with_one_line_naming_it) {
    TempFolder folder;
    std::ofstream("bad.txt") << "0 10 10 down\n0.5 10 10 sideways\n";
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"bad.txt", "bad.txt: line 2: \"sideways\" is not down, move or up"},
        {"missing.txt", "missing.txt: "},
    };
    for (const auto& c : cases) {
        eng::LogCapture log;
        game::AppOptions o;
        o.replay = c.file;
        GameRun run(o);
        EXPECT_FALSE(run.frames(2));
        EXPECT_EQ(run.app.exit_status(), 1);
        const auto errors = log.texts(eng::LogLevel::error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(c.says, 0), 0u) << errors[0];
    }
}

// A finding writes the monkey's events beside the run; played again, the same frames come, and
// the same sabotage on the same frame is found on the same scene.
TEST(Replay, a_monkey_finding_writes_its_events_and_they_replay_to_the_same_scene) {
    TempFolder folder;
    game::AppOptions o;
    o.monkey_events = 100000;
    o.seed = 11;
    std::string scene_then;
    {
        eng::LogCapture log;
        GameRun run(o);
        ASSERT_TRUE(run.frames(1200));
        GameManager::Instance().pick = -1;
        EXPECT_FALSE(run.frames(1));
        EXPECT_EQ(run.app.exit_status(), 1);
        scene_then = std::to_string(run.app.world().scene_index());
        EXPECT_TRUE(log.contains("monkey: the run's events are in toytrain-monkey-11.replay"));
    }
    game::Recording r;
    std::string error;
    ASSERT_TRUE(game::read_recording("toytrain-monkey-11.replay", r, error)) << error;
    EXPECT_GT(r.events.size(), 50u);

    eng::LogCapture log;
    game::AppOptions again;
    again.replay = "toytrain-monkey-11.replay";
    GameRun replay(again);
    ASSERT_TRUE(replay.frames(1200));
    GameManager::Instance().pick = -1;
    EXPECT_FALSE(replay.frames(1));
    EXPECT_EQ(replay.app.exit_status(), 1);
    const auto errors = log.texts(eng::LogLevel::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "replay: seed 11, scene " + scene_then + ": pick is -1");
}

}  // namespace
