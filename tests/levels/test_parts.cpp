// The parts level on its real scene file: the intro, the choice of the twelve parts by the
// bogie colour (common ones in every colour, dimmed ones that never move or count), parts
// counted only after their glide, the pan and the finish once each however the counts come,
// every part and the drop zone in view at both camera places on every screen shape, the
// rating prompt at the end letting the game go on whatever its answer, and the level's
// motion table.
#include <gtest/gtest.h>

#include "levels/drag.h"
#include "platform/core/components.h"
#include "platform/render/draw_list.h"
#include "platform/core/tween.h"
#include "platform/simulated/simulated_rating_prompt.h"
#include "state/scene_list.h"
#include "support/motion.h"
#include "support/playthrough.h"

using namespace motion;  // the words of a motion table: Row, K, Ease, Loop, Space
using eng::Object;
using eng::Vec2;

namespace {

const char* const kColours[] = {"yellow", "green", "black", "red"};
bool GameManager::*const kFlags[] = {&GameManager::yellow_bogie, &GameManager::green_bogie,
                                     &GameManager::black_bogie, &GameManager::red_bogie};

std::string item(const std::string& colour, int n) { return colour + "_item" + std::to_string(n); }

class PartsLevel : public ::testing::Test {
protected:
    // Up to play: the chosen parts are draggable and the camera has come back to x 4.29.
    void start(int colour, bool with_rating_events = false) {
        GameManager::reset_for_tests();
        GameManager::Instance().*kFlags[colour] = true;
        if (with_rating_events) {  // a family that has played a few rounds, and never answered
            eng::Settings& s = p.driver().settings();
            s.set(eng::SimulatedRatingPrompt::kEventsKey, 3);
            s.set(eng::SimulatedRatingPrompt::kNextAtKey, 1);
            s.set(eng::SimulatedRatingPrompt::kDoneKey, 0);
        }
        p.load(scenes::parts);
        ASSERT_TRUE(p.play_until([&] { return find(item(kColours[colour], 1))->get<s2_drag>(); }, 6, false));
        p.step(false);  // the drag behaviours' first frame takes each part's resting place
    }
    Object* find(const std::string& name) { return p.world().find(name); }
    bool on_screen(const std::string& name) {
        const Object* o = find(name);
        return o && o->active_in_hierarchy();
    }
    // A frame as a shell runs it: stepped, then drawn, so overlays lay themselves on the view.
    void step() {
        p.step(false);
        p.world().collect_draw_list(drawn);
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) step();
    }
    int delivered() { return find("delivered")->child_count(); }
    // The colour's ten items, then the two common ones.
    std::vector<Object*> twelve_parts(const char* colour) {
        std::vector<Object*> parts;
        for (int n = 1; n <= 10; ++n) parts.push_back(find(item(colour, n)));
        parts.push_back(find("common_item1"));
        parts.push_back(find("common_item2"));
        return parts;
    }
    float camera_x() { return p.world().main_camera()->position().x; }
    // The finger takes the part straight down onto the conveyor, and lifts.
    void deliver(Object* part) {
        const Vec2 from = part->position().xy();
        p.driver().press(from);
        step();
        for (int i = 1; i <= 6; ++i) {
            p.driver().move({from.x, from.y + (-2.6f - from.y) * i / 6.0f});
            step();
        }
        p.driver().release({from.x, -2.6f});
        step();
    }
    void tap(Object* o) {
        p.driver().press(o->position().xy());
        step();
        p.driver().release(o->position().xy());
        step();
    }
    fixtures::Playthrough p{9};
    eng::DrawList drawn;
};

TEST_F(PartsLevel, the_chosen_colour_and_both_common_parts_pulse_and_the_other_thirty_are_dimmed) {
    for (int colour = 0; colour < 4; ++colour) {
        SCOPED_TRACE(kColours[colour]);
        start(colour);  // a fresh visit for each colour
        EXPECT_FLOAT_EQ(camera_x(), 4.29f);
        for (int other = 0; other < 4; ++other)
            for (int n = 1; n <= 10; ++n) {
                Object* o = find(item(kColours[other], n));
                EXPECT_EQ(o->get<s2_drag>() != nullptr, other == colour) << o->name();
                EXPECT_FLOAT_EQ(o->sprite()->tint.a, other == colour ? 1.0f : 0.5f) << o->name();
                if (other != colour) { EXPECT_FLOAT_EQ(o->local_scale().x, 1) << o->name() << " popped in and rests"; }
            }
        for (const char* common : {"common_item1", "common_item2"}) {
            EXPECT_NE(find(common)->get<s2_drag>(), nullptr) << common;
            EXPECT_FLOAT_EQ(find(common)->sprite()->tint.a, 1) << common;
        }
    }
}

TEST_F(PartsLevel, a_dimmed_part_never_moves_or_counts_even_when_it_meets_the_conveyor) {
    start(3);  // red
    Object* dimmed = find(item("green", 4));
    const eng::Vec3 rest = dimmed->position();
    deliver(dimmed);
    EXPECT_FLOAT_EQ(dimmed->position().x, rest.x);
    EXPECT_FLOAT_EQ(dimmed->position().y, rest.y);
    // Put on the conveyor by anything else, it still is not taken.
    dimmed->set_position({rest.x, -2.3f, 0});
    run(2.5f);
    EXPECT_NE(dimmed->collider(), nullptr);
    EXPECT_EQ(delivered(), 0);
    EXPECT_EQ(p.driver().particles_played("stars"), 0);
}

TEST_F(PartsLevel, the_hint_arrow_bobs_above_the_conveyor_while_a_part_is_held) {
    start(1);  // green
    Object* part = find("common_item2");
    p.driver().press(part->position().xy());
    step();
    Object* arrow = find("Arrow");
    EXPECT_FLOAT_EQ(arrow->local_position().x, 0.09f);
    EXPECT_NEAR(arrow->local_position().y, -1.65f, 0.21f);  // its bob goes 0.2 below the spot
    EXPECT_FLOAT_EQ(arrow->sprite()->tint.a, 1);
    p.driver().release(part->position().xy());
    step();
}

TEST_F(PartsLevel, a_part_is_taken_at_the_conveyor_and_counts_only_when_its_glide_has_ended) {
    start(1);  // green
    Object* part = find("common_item2");
    deliver(part);
    EXPECT_EQ(part->get<s2_drag>(), nullptr);
    EXPECT_EQ(part->collider(), nullptr);
    EXPECT_FLOAT_EQ(find("Arrow")->sprite()->tint.a, 0) << "the hint arrow goes";
    EXPECT_EQ(p.driver().particles_played("stars"), 1);
    EXPECT_TRUE(find("track2")->animator()->is_playing());
    EXPECT_EQ(delivered(), 0);
    run(1.8f);
    EXPECT_EQ(delivered(), 0) << "still gliding";
    run(0.3f);
    EXPECT_EQ(delivered(), 1);
    EXPECT_EQ(part->parent(), find("delivered"));
    EXPECT_NEAR(part->position().x, 18.78f, 1e-4);
    EXPECT_NEAR(part->position().y, -1.67f, 1e-4);
}

// One part a frame: the pan starts in the frame of the eighth, not the seventh, and the finish
// in the frame of the twelfth, not the eleventh.
TEST_F(PartsLevel, the_pan_starts_with_the_eighth_part_and_the_finish_with_the_twelfth) {
    start(0);  // yellow
    const std::vector<Object*> parts = twelve_parts("yellow");
    ASSERT_FALSE(p.world().tweens().has(p.world().main_camera()));
    for (int count = 1; count <= 12; ++count) {
        SCOPED_TRACE(count);
        parts[count - 1]->set_parent(find("delivered"), true);
        step();
        ASSERT_EQ(delivered(), count);
        EXPECT_EQ(p.world().tweens().has(p.world().main_camera()), count >= 8);
        EXPECT_EQ(p.driver().particles_played("wakeup_stars"), count >= 12 ? 1 : 0);
    }
}

TEST_F(PartsLevel, the_pan_and_the_finish_happen_once_even_when_counts_jump_past_eight_and_twelve) {
    start(2);  // black
    // Seven, then three at once: the count goes from 7 to 10 in one frame.
    const std::vector<Object*> parts = twelve_parts("black");
    for (int i = 0; i < 7; ++i) deliver(parts[i]);
    run(2.1f);
    ASSERT_EQ(delivered(), 7);
    for (int i = 7; i < 10; ++i) parts[i]->set_parent(find("delivered"), true);
    step();
    EXPECT_TRUE(p.world().tweens().has(p.world().main_camera())) << "the pan starts past eight";
    run(2.1f);
    EXPECT_FLOAT_EQ(camera_x(), 9.6f);
    // Both common parts arrive in the same frame: 10 -> 12.
    for (int i = 10; i < 12; ++i) parts[i]->set_parent(find("delivered"), true);
    step();
    EXPECT_EQ(delivered(), 12);
    EXPECT_EQ(p.driver().particles_played("wakeup_stars"), 1);
    EXPECT_EQ(p.driver().audio().count("end_scene"), 1);
    run(3);
    EXPECT_EQ(p.driver().particles_played("wakeup_stars"), 1);
    EXPECT_FLOAT_EQ(camera_x(), 9.6f) << "no second pan";
    EXPECT_EQ(find("touch_track")->collider(), nullptr) << "no more deliveries once next has come in";
}

// What the level tells the rating prompt: one ask at the finish (not one a frame), and one
// counted event for the tap on "next" that leaves the level.
struct CountingPrompt : eng::RatingPrompt {
    int asks = 0, events = 0;
    void show_if_conditions_met() override { ++asks; }
    void count_event() override { ++events; }
};

TEST_F(PartsLevel, the_rating_prompt_is_asked_once_at_the_finish_and_counts_one_event_for_next) {
    auto& prompt = static_cast<CountingPrompt&>(p.world().set_rating(std::make_unique<CountingPrompt>()));
    start(0);
    for (int n = 1; n <= 10; ++n) deliver(find(item("yellow", n)));
    deliver(find("common_item1"));
    EXPECT_EQ(prompt.asks, 0) << "not before the last part";
    deliver(find("common_item2"));
    run(3.5f);
    EXPECT_EQ(prompt.asks, 1);
    EXPECT_EQ(prompt.events, 0);
    run(2);
    EXPECT_EQ(prompt.asks, 1) << "one ask, however long the finish stays";
    tap(find("next"));
    EXPECT_EQ(prompt.events, 1);
    EXPECT_EQ(prompt.asks, 1);
    EXPECT_EQ(p.world().load_requests().back(), scenes::bogie_build);
}

// Whatever the grown-up or the child answers, "next" can be tapped afterwards.
TEST_F(PartsLevel, the_rating_prompt_at_the_end_waits_for_an_answer_and_every_answer_lets_the_game_go_on) {
    const char* const answers[] = {"rating_prompt_rate", "rating_prompt_later", "rating_prompt_no", "back"};
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        start(0, true);
        for (int n = 1; n <= 10; ++n) deliver(find(item("yellow", n)));
        deliver(find("common_item1"));
        deliver(find("common_item2"));
        run(3.5f);
        ASSERT_TRUE(on_screen("rating_prompt")) << "shown at the finish";
        tap(find("next"));
        EXPECT_NE(p.world().load_requests().back(), scenes::bogie_build) << "the dialog lies over next";
        if (std::string(answer) == "back") {
            p.world().back_key();
            step();
        } else {
            tap(find(answer));
        }
        run(0.5f);
        if (Object* gate = find("parental_gate_close")) tap(gate);  // Rate asks a grown-up first
        run(0.5f);
        EXPECT_FALSE(on_screen("rating_prompt"));
        tap(find("next"));
        EXPECT_EQ(p.world().load_requests().back(), scenes::bogie_build);
    }
}

// With the view at least the 16:9 design area, the camera at 4.29 (play) and at 9.6 (after
// eight deliveries) must both show every part whole and a stretch of the conveyor.
TEST(PartsLevelLayout, every_part_and_the_drop_zone_are_in_view_at_both_camera_places_on_every_shape) {
    GameManager::reset_for_tests();
    fixtures::Playthrough p;
    p.load(scenes::parts);
    eng::World& w = p.world();
    Object* camera = w.main_camera();
    std::vector<Object*> parts;
    for (const char* colour : kColours)
        for (int n = 1; n <= 10; ++n) parts.push_back(w.find(item(colour, n)));
    parts.push_back(w.find("common_item1"));
    parts.push_back(w.find("common_item2"));
    const Vec2 shapes[] = {{1024, 768}, {1280, 720}, {2560, 1080}, {1280, 1024}};
    for (const Vec2 screen : shapes)
        for (const float x : {4.29f, 9.6f}) {
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << " camera at " << x);
            camera->set_local_position({x, 0, -10});
            const eng::ViewRect view = camera->camera()->view(*camera, screen);
            for (Object* o : parts) {
                ASSERT_NE(o, nullptr);
                const Vec2 half = o->sprite()->draw_size() * 0.5f;
                const Vec2 at = o->position().xy();
                EXPECT_GE(at.x - half.x, view.left) << o->name();
                EXPECT_LE(at.x + half.x, view.right) << o->name();
                EXPECT_GE(at.y - half.y, view.bottom) << o->name();
                EXPECT_LE(at.y + half.y, view.top) << o->name();
            }
            Vec2 lo, hi;
            Object* track = w.find("touch_track");
            track->collider()->world_bounds(*track, lo, hi);
            EXPECT_LT(lo.x, view.left);
            EXPECT_GT(hi.x, view.right);
            EXPECT_GT(hi.y, view.bottom) << "the conveyor shows along the bottom";
        }
}

// The intro, the pulses, a delivery's gears and glide, the pan and "next", by the table.
TEST(PartsLevelMotion, intro_pulse_glide_pan_and_next_follow_the_table) {
    GameManager::reset_for_tests();
    GameManager::Instance().green_bogie = true;
    fixtures::Playthrough p(4);
    motion::Recorder rec(p.world());
    const Row rows[] = {
        {"red_item3", K::scale, 1.0f, 1.0f, 1, Ease::easeOutElastic, 0.2f},
        {"red_item3", K::rotate, 1080.0f, {}, 0.5f, Ease::easeOutExpo},
        {"green_item7", K::scale, 1.0f, 1.0f, 1, Ease::easeOutElastic, 0.6f},
        {"yellow_item1", K::scale, 1.0f, 1.0f, 1, Ease::easeOutElastic, 0.9f},
        {"black_item10", K::scale, 1.0f, 1.0f, 1, Ease::easeOutElastic, 1.8f},
        {"black_item10", K::rotate, 1080.0f, {}, 0.5f, Ease::easeOutExpo},
        {"common_item1", K::scale, 1.0f, 1.0f, 1, Ease::easeOutElastic, 2.0f},
        {"Main Camera", K::move, 9.6f, 0.0f, 2, Ease::linear, 0.2f, Space::world, Loop::none, 0},
        {"Main Camera", K::move, 4.29f, 0.0f, 2, Ease::linear, 0, Space::world, Loop::none, 1},
        {"Main Camera", K::move, 9.6f, 0.0f, 2, Ease::linear, 0, Space::local, Loop::none, 2},
        {"green_item10", K::scale, 0.95f, 1.1f, 1, Ease::easeOutElastic, 0, Space::world, Loop::ping_pong, 1},
        {"green_item10", K::move, 18.78f, -1.67f, 2, Ease::linear},
        // The twelfth delivery's spin, which no later one takes over.
        {"gear5", K::rotate, -1440.0f, {}, 5, Ease::linear, 0, Space::world, Loop::loop, 11},
        {"next", K::move, 3.63f, -2.15f, 1, Ease::easeInOutElastic, 0, Space::local},
    };
    rec.watch_rows(rows);
    rec.watch("common_item2");
    p.load(scenes::parts);
    rec.after_frame();
    auto delivered = [&] { return p.world().find("delivered")->child_count(); };
    for (int i = 0; i < 60 * 40 && delivered() < 12; ++i) {
        p.step(true);
        rec.after_frame();
    }
    ASSERT_EQ(delivered(), 12) << "the autoplayer delivered all twelve";
    for (int i = 0; i < 60 * 8; ++i) {  // the last spin runs one and a half rounds
        p.step(false);
        rec.after_frame();
    }
    for (const Row& r : rows) EXPECT_TRUE(rec.check(r));
    EXPECT_EQ(rec.count("common_item2", K::scale), 2) << "the pop-in, then the pulse; no spin for the common ones";
    EXPECT_EQ(rec.count("common_item2", K::rotate), 0);
}

}  // namespace
