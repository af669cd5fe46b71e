// The train levels' motion, held by tables: every tween of scenes 4, 7 and 8 and of the
// snap-in (object, target, duration, ease, delay, world or local, loop), each sampled at its
// start, middle and end while the level plays on its real scene file; plus the delivery
// level's choice of the pulsing and dimmed groups, the engine fix level's order of parts,
// and its engine stopping one second after the last part.
#include <gtest/gtest.h>

#include <set>

#include "levels/drag.h"
#include "state/scene_list.h"
#include "support/fixtures.h"
#include "support/motion.h"
#include "support/playthrough.h"

using namespace motion;  // the words of a motion table: Row, K, Ease, Loop, Space
using eng::Object;

namespace {

struct Colour {
    const char* name;
    float camera_x;  // where the delivery level's camera settles; green: it stays where it was
    bool camera_moves;
};
const Colour kColours[] = {{"yellow", 3.08f, true}, {"green", 0.48f, false}, {"black", 9.57f, true}, {"red", 7.33f, true}};
const char* const kGroups[] = {"yellow", "green", "black", "red"};

// A level played with a recorder watching.
struct LevelRun {
    explicit LevelRun(const char* colour, std::uint64_t seed = 5) : p(dressed(colour, seed)), rec(p.world()) {}
    static std::uint64_t dressed(const char* colour, std::uint64_t seed) {
        fixtures::only_train_colour(colour);
        return seed;
    }
    void load(int scene) {
        p.world().load_scene(scene);
        step(false);
    }
    void step(bool play) {
        p.step(play);
        rec.after_frame();
    }
    bool until(const std::function<bool()>& done, float seconds, bool play) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            step(play);
        }
        return done();
    }
    void idle(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) step(false);
    }
    Object* find(const std::string& name) { return p.world().find(name); }
    bool asked_for(int scene) {
        const auto& r = p.world().load_requests();
        return !r.empty() && r.back() == scene;
    }
    void check(std::initializer_list<Row> rows) {
        for (const Row& r : rows) EXPECT_TRUE(rec.check(r));
    }
    fixtures::Playthrough p;
    motion::Recorder rec;
};

// What a placement does to the slot (the snap-in): a shake and a spin.
void check_snap_in(LevelRun& run, const std::string& slot) {
    SCOPED_TRACE(slot);
    run.check({
        {slot.c_str(), K::shake, 0.03f, 0.03f, 1.0f, Ease::easeOutBounce},
        {slot.c_str(), K::rotate, 1080.0f, {}, 0.5f, Ease::easeOutExpo},
    });
}

// --- scene 4: the delivery level --------------------------------------------------------

// Each piece drops to its rack when the overlay has gone.
const Row kCargoDrops[] = {
    {"green1", K::move, -1.9f, 1.46f, 1, Ease::easeInOutBounce, 0.2f},
    {"green2", K::move, -1.9f, 0.18f, 1, Ease::easeInOutBounce, 0.4f},
    {"green3", K::move, -0.7f, -0.78f, 1, Ease::easeInOutBounce, 0.6f},
    {"yellow1", K::move, 2.88f, 1.46f, 1, Ease::easeInOutBounce, 0.2f},
    {"yellow2", K::move, 2.88f, 0.18f, 1, Ease::easeInOutBounce, 0.4f},
    {"yellow3", K::move, 2.8f, -1.3f, 1, Ease::easeInOutBounce, 0.6f},
    {"red1", K::move, 7.28f, 1.46f, 1, Ease::easeInOutBounce, 0.2f},
    {"red2", K::move, 7.4f, 0.18f, 1, Ease::easeInOutBounce, 0.4f},
    {"red3", K::move, 7.0f, -0.76f, 1, Ease::easeInOutBounce, 0.6f},
    {"black1", K::move, 11.93f, 1.46f, 1, Ease::easeInOutBounce, 0.2f},
    {"black2", K::move, 11.89f, 0.18f, 1, Ease::easeInOutBounce, 0.4f},
    {"black3", K::move, 10.5f, -1.27f, 1, Ease::easeInOutBounce, 0.6f},
};

TEST(DeliveryMotion, drops_pans_pulse_gears_rides_and_next_follow_the_table_in_every_colour) {
    for (const Colour& c : kColours) {
        SCOPED_TRACE(c.name);
        LevelRun run(c.name);
        run.rec.watch_rows(kCargoDrops);
        for (const char* name : {"Main Camera", "next"}) run.rec.watch(name);
        for (int i = 1; i <= 12; ++i) run.rec.watch("gear" + std::to_string(i));
        const std::string first = c.name + std::string("1");
        run.load(scenes::train_delivery);
        // Untouched until the chosen pieces have pulsed out and back and the camera settled.
        ASSERT_TRUE(run.until([&] { return run.find(first)->get<s1_drag>() != nullptr; }, 12, false));
        run.idle(2.1f);
        // One delivery, then long enough for the gears' spin to come round one and a half times.
        const auto delivered = [&] {
            for (int i = 1; i <= 3; ++i)
                if (!run.find(c.name + std::to_string(i))->get<s1_drag>()) return true;
            return false;
        };
        ASSERT_TRUE(run.until(delivered, 10, true));
        run.idle(7.6f);
        ASSERT_TRUE(run.until([&] { return run.asked_for(scenes::train_fix); }, 40, true));

        for (const Row& r : kCargoDrops) EXPECT_TRUE(run.rec.check(r));
        run.check({
            {"Main Camera", K::move, 9.57f, 0.0f, 2, Ease::linear},
            {"Main Camera", K::move, 0.48f, 0.0f, 2, Ease::linear, 0, Space::world, Loop::none, 1},
            {"next", K::move, 3.39f, -1.98f, 1, Ease::easeInOutElastic, 0, Space::local},
        });
        if (c.camera_moves) {
            EXPECT_TRUE(run.rec.check({"Main Camera", K::move, c.camera_x, 0.0f, 1.5f, Ease::linear, 0, Space::world, Loop::none, 2}));
        }
        EXPECT_EQ(run.rec.count("Main Camera", K::move), c.camera_moves ? 3 : 2);
        for (int i = 1; i <= 3; ++i) {
            const std::string piece = c.name + std::to_string(i);
            run.check({
                {piece.c_str(), K::scale, 0.95f, 1.1f, 1, Ease::easeOutElastic, 0, Space::world, Loop::ping_pong},
                {piece.c_str(), K::move, 18.78f, -1.67f, 2, Ease::linear, 0, Space::world, Loop::none, 1},
            });
        }
        for (int i = 1; i <= 12; ++i) {
            const std::string gear = "gear" + std::to_string(i);
            EXPECT_TRUE(run.rec.check({gear.c_str(), K::rotate, -1440.0f, {}, 5, Ease::linear, 0, Space::world, Loop::loop}));
            EXPECT_EQ(run.rec.count(gear, K::rotate), 3) << "a new spin at each delivery";
        }
    }
}

// By the train's colour: the group that pulses and may be dragged; every other group is
// dimmed to half alpha.
TEST(DeliveryChoice, the_trains_colour_pulses_and_every_other_group_is_dimmed) {
    for (const Colour& c : kColours) {
        SCOPED_TRACE(c.name);
        LevelRun run(c.name);
        run.load(scenes::train_delivery);
        const std::string first = c.name + std::string("1");
        ASSERT_TRUE(run.until([&] { return run.find(first)->get<s1_drag>() != nullptr; }, 12, false));
        run.step(false);
        for (const char* group : kGroups)
            for (int i = 1; i <= 3; ++i) {
                const std::string name = group + std::to_string(i);
                SCOPED_TRACE(name);
                Object* piece = run.find(name);
                const bool chosen = std::string(group) == c.name;
                EXPECT_EQ(piece->get<s1_drag>() != nullptr, chosen);
                EXPECT_EQ(run.p.world().tweens().count(piece) == 1, chosen) << "the pulse";
                EXPECT_EQ(piece->sprite()->tint.a, chosen ? 1.0f : 0.5f);
            }
    }
}

// --- scene 7: the train fix level ---------------------------------------------------------

const char* const kTrainParts[] = {"part1", "part2",  "part3",  "part4",  "part5",   "part6",   "part7",
                                   "part8", "part9",  "part10", "part11", "part12",  "part13",  "common1",
                                   "common2", "common3", "common4", "common5"};

TEST(TrainFixMotion, tray_cycle_next_and_every_snap_in_follow_the_table) {
    for (const Colour& c : kColours) {
        SCOPED_TRACE(c.name);
        LevelRun run(c.name);
        for (const char* name : {"pick", "next"}) run.rec.watch(name);
        for (const char* part : kTrainParts) run.rec.watch(part + std::string("a"));
        run.load(scenes::train_fix);
        ASSERT_TRUE(run.until([&] { return run.asked_for(scenes::engine_fix); }, 150, true));

        constexpr float kIn = 0, kOut = 8.26f, kY = -1.02f;
        constexpr int kLastOut = 2 * 17 + 1;  // in, then out and in for each of 17 parts, then out
        run.check({
            {"pick", K::move, kIn, kY, 1, Ease::linear, 0, Space::local},
            {"pick", K::move, kOut, kY, 1, Ease::linear, 0.2f, Space::local, Loop::none, 1},
            {"pick", K::move, kIn, kY, 1, Ease::linear, 0, Space::local, Loop::none, 2},
            {"pick", K::move, kOut, kY, 1, Ease::linear, 0.2f, Space::local, Loop::none, kLastOut - 2},
            {"pick", K::move, kIn, kY, 1, Ease::linear, 0, Space::local, Loop::none, kLastOut - 1},
            {"pick", K::move, kOut, kY, 1, Ease::linear, 0.2f, Space::local, Loop::none, kLastOut},
            {"next", K::move, 4.16f, -2.62f, 1, Ease::linear, 0, Space::local},
        });
        EXPECT_EQ(run.rec.count("pick", K::move), kLastOut + 1) << "after the last part the tray stays out";
        for (const char* part : kTrainParts) check_snap_in(run, part + std::string("a"));
    }
}

// --- scene 8: the engine fix level --------------------------------------------------------

// The parts in the order they are offered: "common2" after the first placement, then with
// every later one the next of this list (the placed "common2" rides along unseen).
const char* const kEngineParts[] = {"common1", "common2", "common3", "part1", "part2", "part3", "part4"};
constexpr float kOfferX = -2.4f, kOfferY = -1.48f;

TEST(EngineFixMotion, gears_offers_next_and_every_snap_in_follow_the_table) {
    for (const Colour& c : kColours) {
        SCOPED_TRACE(c.name);
        LevelRun run(c.name);
        for (const char* name : {"gear1", "gear2", "gear3", "next"}) run.rec.watch(name);
        for (const char* part : kEngineParts) run.rec.watch(part), run.rec.watch(part + std::string("a"));
        run.load(scenes::engine_fix);
        ASSERT_TRUE(run.until([&] { return run.asked_for(scenes::selection); }, 80, true));

        for (const char* gear : {"gear1", "gear2", "gear3"})
            EXPECT_TRUE(run.rec.check({gear, K::rotate, -1440.0f, {}, 5, Ease::linear, 0, Space::world, Loop::loop}));
        for (const char* part : kEngineParts)
            EXPECT_TRUE(run.rec.check({part, K::move, kOfferX, kOfferY, 1, Ease::linear, 0, Space::local}));
        // "common2" is sent again after every placement: its move times the next offer.
        for (int n = 1; n < 7; ++n)
            EXPECT_TRUE(run.rec.check({"common2", K::move, kOfferX, kOfferY, 1, Ease::linear, 0, Space::local, Loop::none, n}));
        EXPECT_EQ(run.rec.count("common2", K::move), 7);
        run.check({{"next", K::move, 4.16f, -2.34f, 1, Ease::linear, 0, Space::local}});
        for (const char* part : kEngineParts) check_snap_in(run, part + std::string("a"));
    }
}

// Which part becomes draggable, and when: the first one second in, each next one second
// after the placement before it.
TEST(EngineFixOrder, parts_are_offered_in_order_one_second_after_each_placement) {
    LevelRun run("green");
    run.load(scenes::engine_fix);
    std::vector<std::string> offered;
    std::vector<double> offered_at, placed_at;
    Object* placed = run.find("new");
    int placed_count = 0;
    ASSERT_TRUE(run.until(
        [&] {
            for (const char* part : kEngineParts)
                if (Object* p = run.find(part); p && p->get<s5_drag>() && p->collider() &&
                    std::find(offered.begin(), offered.end(), part) == offered.end()) {
                    offered.push_back(part);
                    offered_at.push_back(run.p.world().time());
                }
            if (placed->child_count() > placed_count) {
                placed_count = placed->child_count();
                placed_at.push_back(run.p.world().time());
            }
            return placed_count == 7;
        },
        80, true));
    EXPECT_EQ(offered, std::vector<std::string>(std::begin(kEngineParts), std::end(kEngineParts)));
    ASSERT_EQ(offered_at.size(), 7u);
    EXPECT_NEAR(offered_at[0], 1.0 + 1.0 / 60, 1.5 / 60);
    for (std::size_t k = 1; k < 7; ++k) EXPECT_NEAR(offered_at[k] - placed_at[k - 1], 1.0, 1.5 / 60) << kEngineParts[k];
}

// After the last part the engine runs on for the second the last "common2" move takes, then
// stands still; the end sequence is already running.
TEST(EngineFixOrder, gears_and_track_stop_one_second_after_the_last_part) {
    LevelRun run("black");
    run.load(scenes::engine_fix);
    Object* placed = run.find("new");
    ASSERT_TRUE(run.until([&] { return placed->child_count() == 7; }, 80, true));
    const auto engine_running = [&] {
        for (const char* g : {"gear1", "gear2", "gear3"})
            if (run.p.world().tweens().paused_count(run.find(g)) != 0) return false;
        return run.find("track1")->animator()->is_playing();
    };
    const auto engine_stopped = [&] {
        for (const char* g : {"gear1", "gear2", "gear3"})
            if (run.p.world().tweens().paused_count(run.find(g)) != 1) return false;
        return !run.find("track1")->animator()->is_playing();
    };
    const double last = run.p.world().time();  // the frame of the last placement
    EXPECT_TRUE(engine_running());
    ASSERT_TRUE(run.until(engine_stopped, 3, false));
    EXPECT_NEAR(run.p.world().time() - last, 1.0, 1.5 / 60);
    run.idle(2);
    EXPECT_TRUE(engine_stopped()) << "and stays still";
}

TEST(EngineFixOrder, the_first_frame_clears_the_train_path_mark) {
    LevelRun run("red");
    GameManager::Instance().check1 = true;
    run.load(scenes::engine_fix);
    EXPECT_FALSE(GameManager::Instance().check1);
}

}  // namespace
