// The monkey: random touches over the real scenes with the autoplayer between bursts, and
// every broken invariant caught with the seed and event that led to it.
#include <gtest/gtest.h>

#include <functional>

#include "game/game_registry.h"
#include "game/monkey.h"
#include "platform/core/tween.h"
#include "state/game_manager.h"
#include "support/playthrough.h"

namespace {

// Runs the monkey over the game from scene 0 until it is done or finds something.
struct MonkeyRun {
    explicit MonkeyRun(long long events, const eng::Registry& registry = game::registry())
        : monkey(p.world(), p.player(), registry, 9, events) {
        GameManager::reset_for_tests();
        p.load(0);
    }
    bool frame() {
        monkey.before_frame();
        p.driver().step();
        return monkey.after_frame();
    }
    // Frames until done or a finding; false on a finding.
    bool run(int most_frames = 200000) {
        for (int i = 0; i < most_frames && !monkey.done(); ++i)
            if (!frame()) return false;
        return true;
    }
    fixtures::Playthrough p{9};
    game::Monkey monkey;
};

TEST(Monkey, a_run_over_the_real_scenes_sends_every_event_and_finds_nothing) {
    MonkeyRun run(400);
    EXPECT_TRUE(run.run()) << run.monkey.finding();
    EXPECT_TRUE(run.monkey.done());
    EXPECT_EQ(run.monkey.events_sent(), 400);
    EXPECT_NE(run.monkey.summary().find("400 events"), std::string::npos) << run.monkey.summary();
    EXPECT_NE(run.monkey.summary().find("0 findings"), std::string::npos);
}

// A behaviour that looks up a name its registry entry does not list.
class Snoop : public eng::Behaviour {
public:
    void on_every_frame() override { find("somewhere_else"); }
};

// Each sabotage breaks one invariant mid-run; the monkey stops on that frame and names it.
TEST(Monkey, a_broken_invariant_stops_the_run_naming_seed_event_and_what_broke) {
    static const eng::Registry snoop_registry = [] {
        eng::Registry r;
        game::register_behaviours(r);
        r.add<Snoop>("Snoop", {}, {"somewhere"});
        return r;
    }();
    struct Case {
        const char* what;
        std::function<void(eng::World&)> sabotage;
        const char* found;
    };
    const Case cases[] = {
        {"two train colours", [](eng::World&) { GameManager::Instance().red = GameManager::Instance().green = true; },
         "more than one train colour flag is set"},
        {"two bogie colours",
         [](eng::World&) { GameManager::Instance().red_bogie = GameManager::Instance().black_bogie = true; },
         "more than one bogie colour flag is set"},
        {"counter past the longest level", [](eng::World&) { GameManager::Instance().pick_parts = 19; }, "pick_parts is 19"},
        {"counter below zero", [](eng::World&) { GameManager::Instance().pick = -1; }, "pick is -1"},
        {"a lookup the registry does not list", [](eng::World& w) { w.create("spy").add<Snoop>(); },
         "Snoop looked up \"somewhere_else\", which its registry entry does not list"},
        {"a flood of objects",
         [](eng::World& w) {
             for (int i = 0; i < 4001; ++i) w.create("leak");
         },
         "objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MonkeyRun run(1000, snoop_registry);
        for (int i = 0; i < 300; ++i) ASSERT_TRUE(run.frame()) << run.monkey.finding();
        const long long sent = run.monkey.events_sent();
        c.sabotage(run.p.world());
        EXPECT_FALSE(run.frame());
        const std::string& f = run.monkey.finding();
        EXPECT_EQ(f.rfind("monkey: seed 9, event ", 0), 0u) << f;
        EXPECT_GE(std::stoll(f.substr(22)), sent) << f;
        EXPECT_NE(f.find(c.found), std::string::npos) << f;
        EXPECT_NE(run.monkey.summary().find("1 finding"), std::string::npos);
    }
}

}  // namespace
