// The main menu on the real scene 0: the privacy gate row by row, what OK stores, the ads
// initialised once per run, the exit dialog, the screen set-up and the entrance's tweens.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "front_end_fixture.h"

using namespace motion;  // the words of a motion table: Row, K, Ease, Loop, Space
using fixtures::FrontEnd;

namespace {

bool dialog_shown(FrontEnd& f) {
    f.step(30);  // the slide takes 0.3 s
    return f.find("ExitDialog")->position().x == 0;
}

// The privacy gate, per install and per run: one row per situation of the table.
struct GateRow {
    const char* situation;
    bool seen_panel;                        // an earlier run confirmed the panel
    std::function<void(FrontEnd&)> then;    // what the grown-up does once the menu is in
    bool panel_shown;
    bool buttons_react;                     // "Play" and "privacybtn"
    bool back_opens_dialog;
    std::optional<int> consent, shown_once; // stored keys; none: absent
    int initialisations;
    bool banner_wanted;                     // the ads manager's last word: Show
};

const GateRow kGate[] = {
    {"first start, before OK", false, [](FrontEnd&) {}, true, false, false, {}, {}, 0, true},
    {"OK tapped the first time", false, [](FrontEnd& f) { f.tap("privacy_ok"); }, false, true, true, 1, 1, 1, true},
    {"later start", true, [](FrontEnd&) {}, false, true, true, {}, 1, 1, true},
    {"privacybtn tapped", true, [](FrontEnd& f) { f.tap("privacybtn"); }, true, false, false, {}, 1, 1, false},
    {"OK tapped again", true,
     [](FrontEnd& f) {
         f.tap("privacybtn");
         f.tap("privacy_ok");
     },
     false, true, true, {}, 1, 1, true},
};

TEST(MainMenu, privacy_gate_row_by_row) {
    for (const GateRow& row : kGate) {
        SCOPED_TRACE(row.situation);
        FrontEnd f(row.seen_panel);
        f.open_menu();
        row.then(f);
        f.step(3);
        EXPECT_EQ(f.find("privacy_panel")->active_self(), row.panel_shown);
        EXPECT_EQ(f.reacts("Play"), row.buttons_react);
        EXPECT_EQ(f.reacts("depot"), row.buttons_react);
        EXPECT_EQ(f.reacts("privacybtn"), row.buttons_react);
        EXPECT_EQ(ExitDialog::exitcheck, row.back_opens_dialog);
        auto stored = [&](const char* key) -> std::optional<int> {
            if (!f.driver.settings().has(key)) return std::nullopt;
            return f.driver.settings().get(key);
        };
        EXPECT_EQ(stored("ConsentSet"), row.consent);
        EXPECT_EQ(stored("PrivacyPanelShownOnce"), row.shown_once);
        EXPECT_EQ(f.sdk->initialize_calls, row.initialisations);
        EXPECT_EQ(MobAdsNetwork::instance->bannerStatusCustum == BannerStatusCustum::Show, row.banner_wanted);

        // What a child can do now: Back, then Play (the dialog's No first, if it came). Under
        // the panel "Play" lies beneath its veil and OK.
        f.back();
        EXPECT_EQ(dialog_shown(f), row.back_opens_dialog);
        if (row.back_opens_dialog) f.tap("exit_no");
        if (row.panel_shown) continue;
        f.step(30);
        f.run_until([&] { return f.find("Play")->position().y == -1.75f; }, 4);
        f.tap("Play");
        EXPECT_EQ(f.world().pending_load(), scenes::selection);
    }
}

TEST(MainMenu, the_depot_button_opens_the_depot_and_hides_the_banner) {
    FrontEnd f(true);
    f.open_menu();
    f.run_until([&] { return f.find("depot")->position().y == -1.75f; }, 4);
    f.tap("depot");
    EXPECT_EQ(f.world().pending_load(), scenes::depot);
    EXPECT_NE(MobAdsNetwork::instance->bannerStatusCustum, BannerStatusCustum::Show);
}

TEST(MainMenu, before_ok_only_ok_reacts_and_ok_stores_both_keys_once) {
    FrontEnd f;
    f.open_menu();
    f.run_for(3);  // the entrance is over
    EXPECT_FALSE(f.reacts("Play"));
    f.tap("privacybtn");
    f.driver.press(f.find("title")->position().xy());  // the veil takes a tap anywhere else
    f.step();
    EXPECT_EQ(f.world().pointer_target(), f.find("privacy_panel"));
    f.driver.release(f.find("title")->position().xy());
    f.back();
    EXPECT_FALSE(f.world().pending_load());
    EXPECT_TRUE(f.find("privacy_panel")->active_self());
    EXPECT_EQ(f.find("ExitDialog")->position().x, 10);
    EXPECT_FALSE(f.driver.settings().has("ConsentSet"));

    f.tap("privacy_ok");
    EXPECT_EQ(f.driver.settings().get("ConsentSet"), 1);
    EXPECT_EQ(f.driver.settings().get("PrivacyPanelShownOnce"), 1);
    // The consent panel may change the answer later; a second OK stores nothing again.
    f.driver.settings().set("ConsentSet", 0);
    f.tap("privacybtn");
    f.tap("privacy_ok");
    EXPECT_EQ(f.driver.settings().get("ConsentSet"), 0);
    EXPECT_EQ(f.sdk->initialize_calls, 1);
    f.step(5);
    EXPECT_TRUE(f.sdk->banner_visible()) << "after OK the banner shows";
}

TEST(MainMenu, a_return_to_scene_0_keeps_the_run_its_music_and_its_ads) {
    for (bool seen_panel : {false, true}) {
        SCOPED_TRACE(seen_panel ? "later start" : "first start");
        FrontEnd f(seen_panel);
        f.open_menu();
        if (!seen_panel) f.tap("privacy_ok");
        f.tap("Play");
        f.step();
        GameManager& game = GameManager::Instance();
        game.red = game.green_bogie = game.check1 = true;

        f.load(scenes::menu);  // "home"
        f.step(2);
        EXPECT_TRUE(f.menu_in_place()) << "the logo plays once per run";
        EXPECT_FALSE(game.red || game.green_bogie || game.check1);
        EXPECT_EQ(f.sdk->initialize_calls, 1);
        EXPECT_EQ(f.world().find_all("bg_sound").size(), 1u);
        int music_starts = 0;
        for (const std::string& clip : f.driver.sounds_played()) music_starts += clip == "bg_sound";
        EXPECT_EQ(music_starts, 1) << "the music goes on, not restarted";
        EXPECT_EQ(MobAdsNetwork::instance->bannerStatusCustum, BannerStatusCustum::Show);
        EXPECT_FALSE(f.find("privacy_panel")->active_self());
        EXPECT_TRUE(f.reacts("Play"));
    }
}

TEST(MainMenu, first_frame_sets_the_screen_up_and_every_frame_keeps_landscape) {
    FrontEnd f;
    // The device starts the other way round in every respect, so each setting must be made.
    eng::PlatformServices& device = f.driver.platform();
    device.set_full_screen(true);
    device.multi_touch = true;
    device.never_sleep = false;
    device.landscape = false;
    f.load(scenes::menu);
    EXPECT_FALSE(device.full_screen) << "windowed";
    EXPECT_FALSE(device.multi_touch) << "one finger";
    EXPECT_TRUE(device.never_sleep);
    EXPECT_TRUE(device.landscape);
    EXPECT_NEAR(f.find("hand")->local_rotation(), 2, 1e-5) << "tilted once from the scene's 0";
    for (int i = 0; i < 3; ++i) {
        device.landscape = false;
        f.step();
        EXPECT_TRUE(device.landscape) << "turned back on every frame";
    }
    EXPECT_NEAR(f.find("hand")->local_rotation(), 2, 1e-5) << "and only once";
}

TEST(ExitDialog, opens_on_back_only_when_armed_no_closes_it_and_the_door_quits) {
    FrontEnd f(true);
    f.open_menu();
    ExitDialog::exitcheck = false;
    f.back();
    EXPECT_FALSE(dialog_shown(f)) << "not armed";

    ExitDialog::exitcheck = true;
    f.back();
    f.step(8);  // half of the 0.3 s slide (the Back frame is the first): easeOutQuad
    EXPECT_NEAR(f.find("ExitDialog")->position().x, 10 * (1 - eng::apply_ease(Ease::easeOutQuad, 0.5f)), 1e-3);
    EXPECT_TRUE(dialog_shown(f));
    EXPECT_FALSE(f.reacts("Play"));
    EXPECT_FALSE(f.reacts("privacybtn"));
    f.back();  // again while shown: it stays
    EXPECT_TRUE(dialog_shown(f));

    f.tap("exit_no");
    f.step(30);
    EXPECT_EQ(f.find("ExitDialog")->position().x, 10);
    EXPECT_TRUE(f.reacts("Play"));
    EXPECT_TRUE(f.reacts("privacybtn"));
    EXPECT_FALSE(f.driver.platform().quit_requested);

    f.back();
    EXPECT_TRUE(dialog_shown(f));
    f.tap("exit_yes");
    EXPECT_TRUE(f.driver.platform().quit_requested);
}

TEST(ExitDialog, the_menu_under_it_dims_as_it_comes_and_clears_as_it_goes) {
    FrontEnd f(true);
    f.open_menu();
    const auto dim = [&] { return f.find("exit_dim")->sprite()->tint.a; };
    EXPECT_FLOAT_EQ(dim(), 0.0f);
    ExitDialog::exitcheck = true;
    f.back();
    f.step(8);  // half way in (x 2.5 of 10); the dimming follows a frame behind (x 3.09)
    EXPECT_NEAR(dim(), 0.415f, 1e-3f);
    f.step(20);
    EXPECT_NEAR(dim(), 0.6f, 1e-4f);
    EXPECT_GT(f.find("exit_dim")->sprite()->order, 100) << "over the menu, its buttons and the hand";
    EXPECT_LT(f.find("exit_dim")->sprite()->order, f.find("ExitDialog")->sprite()->order);
    f.tap("exit_no");
    f.step(30);
    EXPECT_FLOAT_EQ(dim(), 0.0f);
}

// The menu's entrance after the hand-over, and the exit dialog's slides.
const Row kMenuMotion[] = {
    {"title", K::scale, 1, 1, 1, Ease::easeInOutSine},
    {"title", K::rotate, 1440, {}, 1, Ease::easeOutQuad},
    {"title", K::scale, 0.95f, 1.1f, 1, Ease::easeOutElastic, 0, motion::Space::world, eng::Loop::ping_pong, 1},
    {"Play", K::move, -0.2f, -1.75f, 1, Ease::easeInOutBounce, 0.2f},
    {"Play", K::scale, 1.1f, 0.95f, 1, Ease::easeOutSine, 0.2f, motion::Space::world, eng::Loop::ping_pong},
    {"depot", K::move, 2.95f, -1.75f, 1, Ease::easeInOutBounce, 0.4f},
    {"depot", K::scale, 1.1f, 0.95f, 1, Ease::easeOutSine, 0.2f, motion::Space::world, eng::Loop::ping_pong},
    {"ExitDialog", K::move, 0, 0, 0.3f, Ease::easeOutQuad},
    {"ExitDialog", K::move, 10, 0, 0.3f, Ease::easeOutQuad, 0, motion::Space::world, eng::Loop::none, 1},
};

TEST(MainMenu, entrance_and_dialog_tweens_sampled_mid_way) {
    FrontEnd f(true);
    f.rec.watch_rows(kMenuMotion);
    f.open_menu();
    f.run_for(3.8f);  // the entrance and a cycle and a half of the pulses
    f.back();
    f.run_for(0.5f);
    f.tap("exit_no");
    f.run_for(0.5f);
    for (const Row& r : kMenuMotion) EXPECT_TRUE(f.rec.check(r));
}

TEST(MainMenu, title_and_play_arrive_with_the_menu_not_before) {
    FrontEnd f(true);  // a later start: "Play" reacts from the start
    f.load(scenes::menu);
    eng::Object* title = f.find("title");
    eng::Object* play = f.find("Play");
    const eng::Vec3 away = play->position();
    while (!f.menu_in_place()) {
        ASSERT_EQ(title->local_scale().x, 0) << "the title's entrance started behind the logo";
        ASSERT_EQ(play->position().y, away.y);
        ASSERT_LT(f.world().time(), 6);
        f.step();
    }
    f.step(2);
    EXPECT_GT(title->local_scale().x, 0);
    EXPECT_GT(std::fabs(title->local_rotation()), 0);
}

}  // namespace

// While the logo plays, the menu waits beside it with the panel: its veil must not reach over
// the logo (the menu waits beyond the edge of every shape up to 21:9).
TEST(MainMenu, the_privacy_veil_stays_off_the_logo_while_the_menu_waits) {
    const eng::Vec2 shapes[] = {{1024, 768}, {1280, 720}, {2520, 1080}, {900, 1950}};
    for (const eng::Vec2 px : shapes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(px.x)) + "x" + std::to_string(static_cast<int>(px.y)));
        FrontEnd f;
        f.world().set_screen_size(px);
        f.load(scenes::menu);
        for (int frame = 0; frame < 60; ++frame, f.step()) {
            const eng::Object& veil = *f.find("privacy_panel");
            ASSERT_TRUE(veil.active_in_hierarchy());
            if (f.find("MainMenu")->position().x != 18) break;  // the menu has started its slide
            eng::Vec2 lo, hi;
            veil.collider()->world_bounds(veil, lo, hi);
            EXPECT_GE(lo.x, f.world().view().right) << "frame " << frame;
            EXPECT_GE(veil.to_world({-veil.sprite()->draw_size().x / 2, 0}).x, f.world().view().right) << "frame " << frame;
        }
    }
}

// The privacy panel's veil dims and takes taps on the whole screen, whatever its shape: on an
// upright phone the menu's band leaves tall margins where Play and the depot button come to rest.
TEST(MainMenu, the_privacy_veil_covers_the_whole_view_on_every_shape) {
    const eng::Vec2 shapes[] = {{1024, 768}, {1280, 720}, {2520, 1080}, {900, 1950}, {3200, 900}};
    for (const eng::Vec2 px : shapes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(px.x)) + "x" + std::to_string(static_cast<int>(px.y)));
        FrontEnd f;
        f.world().set_screen_size(px);
        f.open_menu();
        const eng::Object& veil = *f.find("privacy_panel");
        ASSERT_TRUE(veil.active_in_hierarchy());
        const eng::ViewRect v = f.world().view();
        eng::Vec2 lo, hi;
        veil.collider()->world_bounds(veil, lo, hi);
        EXPECT_LE(lo.x, v.left);
        EXPECT_GE(hi.x, v.right);
        EXPECT_LE(lo.y, v.bottom);
        EXPECT_GE(hi.y, v.top);
        const eng::Vec2 size = veil.sprite()->draw_size();
        EXPECT_GE(size.x, v.right - v.left);
        EXPECT_GE(size.y, v.top - v.bottom);
        // a tap in the upright margin lands on the veil, not on what rests there
        f.driver.press({v.left + 0.3f, v.bottom + 0.3f});
        f.step();
        EXPECT_EQ(f.world().pointer_target(), &veil);
        f.driver.release({v.left + 0.3f, v.bottom + 0.3f});
        f.step();
    }
}
