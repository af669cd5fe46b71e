// Controls that wait for their moment (a level's "next", the finale's buttons) and the padlock
// that falls away: on an upright phone, a 4:3 tablet and a 21:9 phone, none is seen or
// reacts before it arrives (or after it has gone), and each comes into view when it does.
#include <gtest/gtest.h>

#include "ads/parental_gate.h"
#include "game/moves.h"
#include "state/scene_list.h"
#include "support/fixtures.h"
#include "support/playthrough.h"

namespace {

const eng::Vec2 kShapes[] = {{900, 1950}, {1024, 768}, {2520, 1080}};

struct Waiting {
    int scene;
    std::vector<const char*> controls;
};
const Waiting kWaiting[] = {
    {scenes::train_delivery, {"next"}}, {scenes::parts, {"next"}},     {scenes::bogie_build, {"next"}},
    {scenes::train_fix, {"next"}},      {scenes::engine_fix, {"next"}}, {scenes::finale, {"home", "depot", "replay", "rate"}},
};

std::string shape_name(eng::Vec2 px) { return std::to_string(int(px.x)) + "x" + std::to_string(int(px.y)); }

bool in_view(eng::World& w, const eng::Object& o) {
    const eng::ViewRect v = w.view();
    const eng::Vec2 at = o.position().xy();
    return o.active_in_hierarchy() && at.x > v.left && at.x < v.right && at.y > v.bottom && at.y < v.top;
}

// A tap where the control waits: nothing loads, no gate or rating opens.
void expect_tap_does_nothing(fixtures::Playthrough& p, const eng::Object& control) {
    const eng::Vec2 at = game::tap_point(control);
    EXPECT_NE(p.world().collider_at(at), &control) << control.name() << " would take a tap";
    p.driver().press(at);
    p.step(false);
    p.driver().release(at);
    p.step(false);
    EXPECT_FALSE(p.world().pending_load()) << control.name();
    EXPECT_EQ(p.world().load_requests().size(), 1u) << control.name() << ": only the scene's own load";
    EXPECT_EQ(p.world().find(ParentalGate::kRootName), nullptr) << control.name();
}

// Each row of waiting controls on each screen shape, in a round with a red train and a red
// wagon, from the row's scene.
template <class Check>
void on_every_shape(Check check) {
    for (const eng::Vec2 shape : kShapes)
        for (const Waiting& w : kWaiting) {
            SCOPED_TRACE(shape_name(shape) + ", scene " + std::to_string(w.scene));
            fixtures::only_train_colour("red");
            GameManager::Instance().red_bogie = true;
            fixtures::Playthrough p(7, shape);
            p.load(w.scene);
            check(p, w);
        }
}

TEST(WaitingControls, are_neither_seen_nor_tappable_before_they_arrive_on_every_shape) {
    on_every_shape([](fixtures::Playthrough& p, const Waiting& w) {
        for (float at : {0.1f, 1.0f, 3.0f}) {
            p.play_until([] { return false; }, at, false);
            for (const char* name : w.controls) {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(at) + " s");
                const eng::Object* control = p.world().find(name);
                ASSERT_NE(control, nullptr);
                EXPECT_FALSE(in_view(p.world(), *control));
                expect_tap_does_nothing(p, *control);
            }
        }
    });
}

// Played through, each level's "next" and the finale's buttons come into view and can be tapped.
TEST(WaitingControls, come_into_view_when_they_arrive_on_every_shape) {
    on_every_shape([](fixtures::Playthrough& p, const Waiting& w) {
        const char* last = w.controls.back();
        ASSERT_TRUE(p.play_until(
            [&] {
                const eng::Object* c = p.world().find(last);
                return c && game::ready_to_tap(p.world(), *c);
            },
            150, w.scene != scenes::finale));
        p.play_until([] { return false; }, 1.5f, false);  // the last flight's elastic settles
        for (const char* name : w.controls) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(in_view(p.world(), *p.world().find(name)));
            EXPECT_TRUE(game::ready_to_tap(p.world(), *p.world().find(name)));
        }
    });
}

// The padlock a child taps falls past the bottom of the screen, however tall, and is gone.
TEST(WaitingControls, the_fallen_padlock_is_gone_on_every_shape) {
    for (const eng::Vec2 shape : kShapes) {
        SCOPED_TRACE(shape_name(shape));
        fixtures::only_train_colour("none");
        fixtures::Playthrough p(7, shape);
        p.load(scenes::selection);
        const eng::Object* lock = nullptr;
        ASSERT_TRUE(p.play_until(
            [&] {
                for (const char* name : {"lock1", "lock2"})
                    if (const eng::Object* l = p.world().find(name); l && game::ready_to_tap(p.world(), *l)) lock = l;
                return lock != nullptr;
            },
            10, false));
        const eng::Vec2 at = game::tap_point(*lock);
        p.driver().press(at);
        p.step(false);
        p.driver().release(at);
        p.play_until([] { return false; }, 0.8f, false);  // the fall's time
        EXPECT_LT(lock->position().y, p.world().view().bottom);
        p.play_until([] { return false; }, 1, false);
        EXPECT_FALSE(lock->active_in_hierarchy());
        EXPECT_NE(p.world().collider_at(lock->position().xy()), lock);
    }
}

}  // namespace
