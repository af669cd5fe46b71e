// The hint guide on the real scene files: when a hint starts in each scene where a child must
// act (4 s after the move can first be made, then every 6 s), what stops it (any touch, a
// finger held down, an overlay over the move, the level's own motion), and what it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/parental_gate.h"
#include "game/hint_guide.h"
#include "game/moves.h"
#include "platform/core/components.h"
#include "support/fixtures.h"
#include "support/playthrough.h"

using eng::Object;

namespace {

constexpr float kFrame = 1.0f / 60;

// A scene loaded with a guide in it, as the game loads it, left alone unless a test touches it.
struct Guided {
    explicit Guided(int scene, const char* colour = "green", int age_group = 0) {
        if (age_group) p.driver().settings().set("AgeGroup", age_group);
        fixtures::only_train_colour(colour);
        GameManager& g = GameManager::Instance();
        g.green_bogie = g.green;
        p.world().load_scene(scene);
        step();
        game::HintGuide::attach(p.world());
    }
    // One frame; the game time of each hint that starts in it is kept.
    void step() {
        const std::size_t before = hint_lines();
        p.step(false);
        if (hint_lines() > before) starts.push_back(static_cast<float>(p.world().time()));
    }
    void idle(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) step();
    }
    std::size_t hint_lines() {
        std::size_t n = 0;
        for (const std::string& t : p.driver().log().texts(eng::LogLevel::info)) n += t.rfind("hint: scene ", 0) == 0;
        return n;
    }
    game::HintGuide& guide() { return *game::HintGuide::of(p.world()); }
    Object& hand() { return *p.world().find("hint_hand"); }
    Object& ghost() { return *p.world().find("hint_ghost"); }
    fixtures::Playthrough p;
    std::vector<float> starts;
};

// When the move first can be made in each scene (its own motions over), and so when the
// hints start: 4 s later, then 6 s after each start. Scenes 1, 4 and 7 open behind the
// loading bar; the pickers wait for their title; scene 4 drops its cargo and pans first.
struct Timing {
    int scene;
    float first, second, third;  // game seconds since the run began
};
const Timing kTimings[] = {
    {1, 7.62f, 13.62f, 19.62f},
    {2, 4.82f, 10.82f, 16.82f},
    {3, 4.82f, 10.82f, 16.82f},
    {4, 13.25f, 19.25f, 25.25f},
    {5, 8.25f, 14.25f, 20.25f},
    {6, 5.03f, 11.03f, 17.03f},
    {7, 8.65f, 14.65f, 20.65f},
    {8, 5.03f, 11.03f, 17.03f},
};

TEST(HintGuide, starts_4_s_after_the_move_can_be_made_then_every_6_s_in_each_scene) {
    for (const Timing& row : kTimings) {
        SCOPED_TRACE("scene " + std::to_string(row.scene));
        Guided run(row.scene);
        run.idle(row.third + 0.5f);
        ASSERT_EQ(run.starts.size(), 3u);
        EXPECT_NEAR(run.starts[0], row.first, 2.5 * kFrame);
        EXPECT_NEAR(run.starts[1], row.second, 2.5 * kFrame);
        EXPECT_NEAR(run.starts[2], row.third, 2.5 * kFrame);
        EXPECT_EQ(run.p.driver().log().texts(eng::LogLevel::info).back(), "hint: scene " + std::to_string(row.scene));
    }
}

// A grown-up's age setting brings the first hint sooner; the repeats keep their 6 s.
TEST(HintGuide, the_first_hint_comes_a_second_sooner_at_4_5_and_two_at_2_3) {
    struct Case {
        int age_group;
        float first, second;
    };
    for (const Case c : {Case{0, 4.82f, 10.82f}, Case{1, 3.82f, 9.82f}, Case{2, 2.82f, 8.82f}}) {
        SCOPED_TRACE("age group " + std::to_string(c.age_group));
        Guided run(2, "green", c.age_group);
        run.idle(c.second + 0.5f);
        ASSERT_EQ(run.starts.size(), 2u);
        EXPECT_NEAR(run.starts[0], c.first, 2.5 * kFrame);
        EXPECT_NEAR(run.starts[1], c.second, 2.5 * kFrame);
    }
}

// What stops a hint in the bogie build level (its first hint at 5.03 s), and when the next
// one comes: 4 s after the guide may wait again.
struct Stop {
    const char* what;
    void (*act)(Guided&);     // done at 6.0 s, while the first hint is on show
    void (*undo)(Guided&);    // done at 8.0 s
    float next_start;         // of the next hint
};
const Stop kStops[] = {
    {"a tap on the sky",
     [](Guided& r) { r.p.driver().press({0, 2.8f}); },
     [](Guided& r) { r.p.driver().release({0, 2.8f}); },
     12.0f},  // the clock starts again when the finger lifts
    {"a finger held on the part",
     [](Guided& r) { r.p.driver().press(r.p.world().find("part1")->position().xy()); },
     [](Guided& r) { r.p.driver().release(r.p.world().find("part1")->position().xy()); },
     12.0f},
    {"the parental gate over the level",
     [](Guided& r) { ParentalGate::open(r.p.world(), "https://example.org"); },
     [](Guided& r) {
         for (auto& o : r.p.world().objects())
             if (o->name() == "parental_gate") o->destroy();
     },
     12.0f},
};

TEST(HintGuide, a_touch_a_held_finger_or_an_overlay_stops_the_hint_at_once) {
    for (const Stop& row : kStops) {
        SCOPED_TRACE(row.what);
        Guided run(6);
        run.idle(6.0f - static_cast<float>(run.p.world().time()));
        ASSERT_TRUE(run.guide().showing());
        row.act(run);
        run.step();
        EXPECT_FALSE(run.guide().showing());
        EXPECT_FLOAT_EQ(run.hand().sprite()->tint.a, 0.0f);
        EXPECT_FLOAT_EQ(run.ghost().sprite()->tint.a, 0.0f);
        run.idle(8.0f - static_cast<float>(run.p.world().time()));
        EXPECT_EQ(run.starts.size(), 1u) << "no hint while it lasts";
        row.undo(run);
        run.idle(4.5f);
        ASSERT_EQ(run.starts.size(), 2u);
        EXPECT_NEAR(run.starts[1], row.next_start, 2.5 * kFrame);
    }
}

TEST(HintGuide, waits_while_the_tray_brings_the_next_part) {
    Guided run(6);
    run.idle(1.5f);
    const eng::Vec2 slot = run.p.world().find("part1a")->position().xy();
    run.p.driver().press(run.p.world().find("part1")->position().xy());
    run.step();
    run.p.driver().move(slot);
    while (run.p.world().find("new")->child_count() == 0 && run.p.world().time() < 3) run.step();
    const float placed = static_cast<float>(run.p.world().time());
    run.p.driver().release(slot);
    run.idle(8.0f);
    // The tray goes out and comes back (2.2 s), the next part arrives: 4 s from there.
    ASSERT_EQ(run.starts.size(), 1u);
    EXPECT_NEAR(run.starts[0] - placed, 2.2f + 4.0f, 2.5 * kFrame);
    EXPECT_EQ(game::offered_part(run.p.world())->name(), "part2");
}

// The drag hint: the ghost wears the part's picture and goes from the part to its slot; the
// hand holds it with its fingertip, its body below and to the right so the slot stays clear.
TEST(HintGuide, the_ghost_of_the_offered_part_glides_to_its_slot_under_the_hand) {
    Guided run(8);
    run.idle(5.1f - static_cast<float>(run.p.world().time()));
    Object& part = *run.p.world().find("common1");
    Object& slot = *run.p.world().find("common1a");
    ASSERT_TRUE(run.guide().showing());
    EXPECT_EQ(run.ghost().sprite()->frame, part.sprite()->frame);
    EXPECT_NEAR(run.ghost().position().x, part.position().x, 0.01f);
    run.idle(1.7f);  // 1.77 s into the hint: arrived
    EXPECT_NEAR(run.ghost().position().x, slot.position().x, 0.01f);
    EXPECT_NEAR(run.ghost().position().y, slot.position().y, 0.01f);
    EXPECT_NEAR(run.ghost().sprite()->tint.a, 0.6f, 0.01f);
    EXPECT_GT(run.hand().position().x, slot.position().x + 0.15f);
    EXPECT_LT(run.hand().position().y, slot.position().y - 0.3f);
    EXPECT_EQ(run.hand().collider(), nullptr);
    EXPECT_EQ(run.ghost().collider(), nullptr);
    run.idle(0.6f);  // over at 2.3 s
    EXPECT_FALSE(run.guide().showing());
    EXPECT_FLOAT_EQ(run.ghost().sprite()->tint.a, 0.0f);
}

// The pickers' hints go round the colours, one colour a hint.
TEST(HintGuide, the_pickers_hints_tap_the_colours_in_turn) {
    Guided run(2);
    std::vector<std::string> tapped;
    for (int hint = 0; hint < 4; ++hint) {
        run.idle(4.82f + 6.0f * hint + 0.6f - static_cast<float>(run.p.world().time()));
        Object* best = nullptr;
        float nearest = 1e9f;
        for (const char* name : {"color1", "color2", "color3", "color4"}) {
            Object* b = run.p.world().find(name);
            const eng::Vec2 d = game::tap_point(*b) - run.hand().position().xy();
            if (std::hypot(d.x, d.y) < nearest) nearest = std::hypot(d.x, d.y), best = b;
        }
        tapped.push_back(best->name());
    }
    EXPECT_EQ(tapped, (std::vector<std::string>{"color1", "color2", "color3", "color4"}));
}

// The tap hint, sampled from the frame it starts: the hand fades in over 0.25 s coming in from
// the right and below (0.5 s, easeOutQuad), presses twice (dips to 0.88 of its size at 0.725 s
// and at 1.125 s) and fades out from 1.4 s to 1.8 s.
TEST(HintGuide, the_tap_hint_comes_in_presses_twice_and_fades_out_by_the_table) {
    Guided run(2);
    while (run.starts.empty() && run.p.world().time() < 10) run.step();
    ASSERT_EQ(run.starts.size(), 1u);
    std::vector<float> alpha, scale, x;
    for (int i = 0; i < 120; ++i) {
        alpha.push_back(run.hand().sprite()->tint.a);
        scale.push_back(run.hand().local_scale().x);
        x.push_back(run.hand().position().x);
        run.step();
    }
    const float rest_x = x[33];  // arrived, not pressed
    struct Sample {
        int frame;  // from the hint's first, which shows it 1/60 s in
        float alpha, scale, dx;
    };
    const Sample samples[] = {
        {0, 0.0667f, 1, 0.4672f},  {6, 0.4667f, 1, 0.2939f}, {14, 1, 1, 0.125f}, {29, 1, 1, 0},
        {42, 1, 0.8807f, 0},       {54, 1, 1, 0},            {66, 1, 0.8807f, 0}, {83, 1, 1, 0},
        {95, 0.5f, 1, 0},          {107, 0, 1, 0},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.frame);
        EXPECT_NEAR(alpha[s.frame], s.alpha, 1e-3f);
        EXPECT_NEAR(scale[s.frame], s.scale, 1e-3f);
        if (s.scale == 1) { EXPECT_NEAR(x[s.frame] - rest_x, s.dx, 1e-3f); }
    }
}

TEST(HintGuide, only_the_scenes_where_a_child_acts_have_a_guide) {
    for (int scene : {0, 9}) {
        fixtures::Playthrough p;
        p.load(scene);
        game::HintGuide::attach(p.world());
        EXPECT_EQ(game::HintGuide::of(p.world()), nullptr) << scene;
    }
}

}  // namespace
