// The gentle "no" on the real scene files: a tap on each kind of thing that cannot act now
// shakes its picture and plays the soft "not_now", once; a tap on what can act, or on
// nothing, does not.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/gentle_no.h"
#include "platform/core/components.h"
#include "support/fixtures.h"
#include "support/playthrough.h"

using eng::Object;

namespace {

struct DeadTap {
    const char* what;
    int scene;
    bool bogie_turn;   // the train path is done: the selection offers the wagon
    float at;          // seconds after the load when the finger goes down
    const char* object;
    bool says_no;
};
const DeadTap kTaps[] = {
    {"the locked train, before its padlock fell", 1, false, 5.0f, "train1", true},
    {"the wagon's padlock on the train's turn", 1, false, 5.0f, "lock2", true},
    {"the train on the wagon's turn", 1, true, 5.0f, "train1", true},
    {"a colour while the title still drops", 2, false, 0.3f, "color2", true},
    {"a piece of another colour in the delivery level", 4, false, 10.0f, "red1", true},
    {"a faded item in the parts level", 5, false, 5.0f, "red_item1", true},
    {"a part on the tray still coming in", 6, false, 0.5f, "part1", true},
    {"the train's padlock on the train's turn", 1, false, 5.0f, "lock1", false},
    {"a colour once the title is down", 2, false, 1.5f, "color2", false},
    {"a piece of the chosen colour", 4, false, 10.0f, "green1", false},
    {"the part on offer", 6, false, 1.5f, "part1", false},
};

// The press goes down on a point of the object that nothing else with a collider covers
// (the train's padlock sits on the train), and lifts where it went down.
eng::Vec2 own_point(fixtures::Playthrough& p, const Object& o) {
    const eng::Vec2 centre = o.to_world(o.collider()->offset);
    for (float dx : {0.0f, -1.0f, 1.0f, -1.5f, 1.5f})
        for (float dy : {0.0f, -0.4f, 0.4f}) {
            const eng::Vec2 at{centre.x + dx, centre.y + dy};
            if (!o.collider()->contains(o, at)) continue;
            bool alone = true;
            for (auto& other : p.world().objects())
                if (other.get() != &o && other->active_in_hierarchy() && other->collider() &&
                    other->collider()->contains(*other, at) &&
                    other->name() != "Main Camera")
                    alone = false;
            if (alone) return at;
        }
    return centre;
}

void tap(fixtures::Playthrough& p, const Object& o) {
    const eng::Vec2 at = own_point(p, o);
    p.driver().press(at);
    p.step(false);
    p.driver().release(at);
}

TEST(GentleNo, each_kind_of_dead_tap_shakes_the_thing_and_says_not_now_softly) {
    for (const DeadTap& row : kTaps) {
        SCOPED_TRACE(row.what);
        fixtures::only_train_colour("green");
        GameManager::Instance().green_bogie = true;
        GameManager::Instance().check1 = row.bogie_turn;
        fixtures::Playthrough p;
        p.load(row.scene);
        game::GentleNo::attach(p.world());
        for (int i = 0; i < static_cast<int>(row.at * 60); ++i) p.step(false);
        const std::uint32_t id = p.world().find(row.object)->id();
        const int before = p.driver().audio().count("not_now");
        tap(p, *p.world().find_by_id(id));
        // A tap that acts may load the next scene: the object is looked up anew each frame.
        const auto shift = [&] {
            const Object* o = p.world().find_by_id(id);
            return o ? o->sprite()->draw_offset : eng::Vec2{};
        };
        float widest = 0;
        for (int i = 0; i < 13; ++i, p.step(false)) widest = std::max(widest, std::fabs(shift().x));
        EXPECT_EQ(p.driver().audio().count("not_now") - before, row.says_no ? 1 : 0);
        if (row.says_no) {
            EXPECT_GT(widest, 0.04f);
            EXPECT_LE(widest, 0.07f);
        }
        for (int i = 0; i < 12; ++i) p.step(false);  // 0.36 s after the tap it is at rest
        EXPECT_FLOAT_EQ(shift().x, 0.0f);
        EXPECT_FLOAT_EQ(shift().y, 0.0f);
    }
}

// The shake, sampled frame by frame after the tap: three swings of at most 0.07 that die away
// and are at rest from 0.36 s on (a part on the tray still coming in).
TEST(GentleNo, the_shake_swings_three_times_and_rests_from_0_36_s) {
    fixtures::only_train_colour("green");
    fixtures::Playthrough p;
    p.load(6);
    game::GentleNo::attach(p.world());
    for (int i = 0; i < 30; ++i) p.step(false);
    const Object& part = *p.world().find("part1");
    tap(p, part);
    // Frames from the one after the release: 2/60 s into the shake, then each 1/60 s on.
    struct Sample {
        int frame;
        float x;
    };
    const Sample samples[] = {{0, 0.06213f}, {3, -0.05196f}, {7, 0.04033f}, {10, -0.02959f},
                              {14, 0.01805f}, {19, -0.0003f}, {20, 0}, {23, 0}};
    std::vector<float> x;
    for (int i = 0; i < 24; ++i) {
        p.step(false);
        x.push_back(part.sprite()->draw_offset.x);
    }
    for (const Sample& s : samples) EXPECT_NEAR(x[s.frame], s.x, 1e-4) << "frame " << s.frame;
    EXPECT_FLOAT_EQ(part.sprite()->draw_offset.y, 0) << "side to side only";
}

TEST(GentleNo, a_tap_on_the_sky_says_nothing) {
    fixtures::only_train_colour("green");
    fixtures::Playthrough p;
    p.load(6);
    game::GentleNo::attach(p.world());
    p.step(false);
    p.driver().press({0, 2.9f});
    p.step(false);
    p.driver().release({0, 2.9f});
    p.step(false);
    EXPECT_EQ(p.driver().audio().count("not_now"), 0);
}

}  // namespace
