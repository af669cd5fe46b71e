// Back (Escape, the phone's or the browser's Back) in every scene of the real game: an open
// overlay closes first; outside the menu the go-home dialog comes up, its tick goes to the
// menu, its cross (or Back again) plays on, and while it is up nothing of the scene under it
// takes a tap; in the menu the exit dialog comes in, and the menu's buttons, "parents"
// included, are asleep under it.
#include <gtest/gtest.h>

#include "ads/parental_gate.h"
#include "frontend/go_home_dialog.h"
#include "game/app.h"
#include "platform/base/log.h"
#include "platform/render/draw_list.h"
#include "state/scene_list.h"
#include "support/app_support.h"

namespace {

struct Game : fixtures::AppSupport {
    explicit Game(int scene) {
        settings.set("PrivacyPanelShownOnce", 1);
        game::AppOptions o;
        o.start_scene = scene;
        o.colour = Colour::red;
        o.seed = 3;
        o.ads = eng::AdsMode::nofill;  // no advert over the scene: its Back would be the advert's
        app.emplace(o, services(), clips);
        run(2.0f);
    }
    eng::World& world() { return app->world(); }
    void run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) app->frame(1.0f / 60, 1280, 720, out);
    }
    void back() {
        app->on_back();
        run(0.1f);
    }
    void tap_at(eng::Vec2 at) {
        const eng::Vec2 px = world().world_to_screen(at);
        app->on_pointer({eng::PointerEvent::Kind::down, px});
        run(0.05f);
        app->on_pointer({eng::PointerEvent::Kind::up, px});
        run(0.1f);
    }
    void tap(const char* name) { tap_at(world().find(name)->position().xy()); }
    bool dialog_up() { return world().find(GoHomeDialog::kRootName) != nullptr; }
    int loads_of(int scene) {
        int n = 0;
        for (const std::string& line : log.texts(eng::LogLevel::info))
            n += line == "scene " + std::to_string(scene) + " loaded";
        return n;
    }
    // Every collider of the scene that a finger could reach (its centre on the screen) is
    // covered by the dialog.
    void expect_nothing_under_the_dialog_takes_a_tap() {
        const eng::Object* root = world().find(GoHomeDialog::kRootName);
        const eng::ViewRect v = world().view();
        for (auto& up : world().objects()) {
            const eng::Object& o = *up;
            if (o.destroyed() || !o.active_in_hierarchy() || !o.collider()) continue;
            const eng::Vec2 at = o.position().xy();
            if (at.x < v.left || at.x > v.right || at.y < v.bottom || at.y > v.top) continue;
            const eng::Object* hit = world().collider_at(at);
            const eng::Object* top = hit;
            while (top && top->parent()) top = top->parent();
            EXPECT_EQ(top, root) << o.name() << " takes a tap under the dialog";
        }
    }

    std::optional<game::App> app;
    eng::DrawList out;
};

const int kScenesOutsideTheMenu[] = {scenes::selection,  scenes::train_colour, scenes::bogie_colour,
                                     scenes::train_delivery, scenes::parts,    scenes::bogie_build,
                                     scenes::train_fix,  scenes::engine_fix,   scenes::finale,
                                     scenes::developer};

TEST(WayHome, outside_the_menu_asks_to_go_home_and_the_cross_or_back_again_plays_on) {
    for (int scene : kScenesOutsideTheMenu) {
        SCOPED_TRACE(scene);
        Game g(scene);
        ASSERT_EQ(g.world().scene_index(), scene);
        g.back();
        ASSERT_TRUE(g.dialog_up());
        g.expect_nothing_under_the_dialog_takes_a_tap();
        g.back();
        EXPECT_FALSE(g.dialog_up()) << "Back again is the cross";
        g.back();
        ASSERT_TRUE(g.dialog_up());
        g.tap(GoHomeDialog::kNoName);
        EXPECT_FALSE(g.dialog_up());
        g.run(1);
        EXPECT_EQ(g.world().scene_index(), scene) << "played on";
        EXPECT_EQ(g.loads_of(scenes::menu), 1) << "only the start's";
    }
}

TEST(WayHome, the_go_home_dialogs_tick_goes_to_the_menu) {
    for (int scene : kScenesOutsideTheMenu) {
        SCOPED_TRACE(scene);
        Game g(scene);
        g.back();
        g.tap(GoHomeDialog::kYesName);
        g.run(0.5f);
        EXPECT_EQ(g.world().scene_index(), scenes::menu);
        EXPECT_EQ(g.loads_of(scenes::menu), 2);
        EXPECT_FALSE(g.dialog_up());
        g.run(4);
        g.back();
        g.run(0.5f);
        EXPECT_FALSE(g.dialog_up()) << "the menu has its exit dialog";
        EXPECT_FLOAT_EQ(g.world().find("ExitDialog")->position().x, 0) << "the exit dialog came in";
    }
}

// The depot is a room of the menu's: Back there goes home at once, with no dialog.
TEST(WayHome, the_depot_goes_home_on_back_without_a_dialog) {
    Game g(scenes::depot);
    ASSERT_EQ(g.world().scene_index(), scenes::depot);
    g.back();
    g.run(0.5f);
    EXPECT_EQ(g.world().scene_index(), scenes::menu);
    EXPECT_FALSE(g.dialog_up());
}

TEST(WayHome, an_open_overlay_closes_first) {
    for (int scene : {scenes::menu, scenes::train_delivery, scenes::finale}) {
        SCOPED_TRACE(scene);
        Game g(scene);
        g.run(4);
        ParentalGate::open_for(g.world(), [] {});
        g.run(0.1f);
        g.back();
        EXPECT_EQ(g.world().find(ParentalGate::kRootName), nullptr);
        EXPECT_FALSE(g.dialog_up());
        EXPECT_NE(g.world().find("ExitDialog") ? g.world().find("ExitDialog")->position().x : 10.0f, 0.0f);
        g.back();
        EXPECT_EQ(g.dialog_up(), scene != scenes::menu) << "the next Back is the scene's";
    }
}

TEST(WayHome, in_the_menu_the_exit_dialog_comes_in_and_nothing_under_it_reacts) {
    Game g(scenes::menu);
    g.run(4);
    g.back();
    g.run(0.5f);
    ASSERT_FLOAT_EQ(g.world().find("ExitDialog")->position().x, 0);
    for (const char* name : {"parents", "Play", "privacybtn"}) {
        SCOPED_TRACE(name);
        g.tap(name);
        EXPECT_EQ(g.world().find(ParentalGate::kRootName), nullptr);
        EXPECT_EQ(g.world().scene_index(), scenes::menu);
        EXPECT_FALSE(g.world().pending_load());
        EXPECT_FALSE(g.world().find("privacy_panel")->active_self());
    }
    g.tap("exit_no");
    g.run(0.5f);
    EXPECT_FLOAT_EQ(g.world().find("ExitDialog")->position().x, 10);
    g.tap("parents");
    EXPECT_NE(g.world().find(ParentalGate::kRootName), nullptr) << "awake again";
}

}  // namespace
