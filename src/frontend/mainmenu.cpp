#include "frontend/mainmenu.h"

#include "ads/mob_ads_network.h"
#include "feedback/feedback.h"
#include "frontend/exit_dialog.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "state/colours.h"
#include "state/game_manager.h"
#include "ads/loading_overlay.h"
#include "state/scene_list.h"
#include "platform/base/settings.h"

using eng::Ease;
using eng::Object;

bool mainmenu::first = true;

namespace {
constexpr const char* kPanelShown = "PrivacyPanelShownOnce";
constexpr const char* kConsent = "ConsentSet";
}  // namespace

std::span<const eng::Method> mainmenu::methods() const {
    static const eng::Method table[] = {
        eng::method<&mainmenu::StartMenuObjects>("StartMenuObjects"),
        eng::method<&mainmenu::shw_btns>("shw_btns"),
        eng::method<&mainmenu::scale_btns>("scale_btns"),
        eng::method<&mainmenu::play>("play"),
        eng::method<&mainmenu::depot>("depot"),
        eng::method<&mainmenu::rate>("rate"),
        eng::method<&mainmenu::okBtn>("okBtn"),
        eng::method<&mainmenu::privacyBtn>("privacyBtn"),
    };
    return table;
}

void mainmenu::set_menu_buttons(eng::World& w, bool enabled) {
    for (const char* name : {"privacybtn", "Play", "depot", "parents"})
        if (Object* b = w.find(name); b && b->button()) b->button()->enabled = enabled;
}

// A device that has seen the panel opens the menu without it.
void mainmenu::on_created() {
    // A value other than 1 counts as not confirmed and leaves the panel, the buttons and exitcheck
    // as they are.
    if (world().settings().get(kPanelShown) != 1) return;
    privacyBtnCheck->set_active(false);
    ExitDialog::exitcheck = true;
    set_menu_buttons(world(), true);
}

// The entrance is not started here: the menu is still out of sight behind the logo, so the
// logo starts it when the menu has arrived (Logo::StartMenu).
void mainmenu::on_first_frame() {
    eng::PlatformServices& screen = world().platform();
    screen.set_full_screen(false);
    screen.multi_touch = false;
    screen.never_sleep = true;

    GameManager& game = GameManager::Instance();
    clear_colours(game, Vehicle::train);
    clear_colours(game, Vehicle::bogie);
    game.check1 = false;

    if (MobAdsNetwork* ads = ads_manager()) ads->showBanner();
    if (Object* hand = find("hand")) hand->set_local_rotation(hand->local_rotation() + 2);
    keep_music_going();

    if (world().settings().get(kPanelShown) == 1 && first) {
        first = false;
        if (MobAdsNetwork* ads = ads_manager()) ads->InitializeAds();
        set_menu_buttons(world(), true);
    }
}

void mainmenu::on_every_frame() {
    world().platform().landscape = true;
    fit_privacy_veil();
}

// The privacy panel's veil covers the view of any shape, and no more: a larger one would reach
// out of the menu waiting beside the logo and dim the logo too.
void mainmenu::fit_privacy_veil() {
    if (!privacyBtnCheck || !privacyBtnCheck->active_in_hierarchy()) return;
    eng::Object& veil = *privacyBtnCheck.object;
    if (!veil.sprite() || !veil.collider()) return;
    const eng::ViewRect view = world().view();
    const eng::Vec2 size{view.width() + 0.5f, view.height() + 0.5f};
    veil.sprite()->size = size;
    veil.collider()->size = size;
}

// Again at the entrance: in the browser the music's file may have come only with the menu's.
void mainmenu::keep_music_going() {
    if (Object* music = find("bg_sound"); music && music->audio() && !music->audio()->is_playing(*music))
        music->audio()->play(*music);
}

void mainmenu::StartMenuObjects() {
    keep_music_going();
    Object* title = find("title");
    world().tweens().scale(title, {.x = 1, .y = 1}).time(1).ease(Ease::easeInOutSine).then(&object(), "shw_btns");
    world().tweens().rotate(title, 1440).time(1).ease(Ease::easeOutQuad);
}

void mainmenu::shw_btns() {
    world().tweens().scale(find("title"), {.x = 0.95f, .y = 1.1f}).time(1).ease(Ease::easeOutElastic)
        .loop(eng::Loop::ping_pong);
    world().tweens().move(find("Play"), {.y = -1.75f}).time(1).delay(0.2f).ease(Ease::easeInOutBounce)
        .then(&object(), "scale_btns");
    world().tweens().move(find("depot"), {.y = -1.75f}).time(1).delay(0.4f).ease(Ease::easeInOutBounce);
}

void mainmenu::scale_btns() {
    for (const char* name : {"Play", "depot"})
        world().tweens().scale(find(name), {.x = 1.1f, .y = 0.95f}).time(1).delay(0.2f).ease(Ease::easeOutSine)
            .loop(eng::Loop::ping_pong);
}

void mainmenu::play() {
    play_click(*this, 1, 6);
    if (MobAdsNetwork* ads = ads_manager()) ads->HideBanner();
    world().load_scene(scenes::selection);
}

void mainmenu::depot() {
    play_click(*this, 1, 6);
    if (MobAdsNetwork* ads = ads_manager()) ads->HideBanner();
    world().load_scene(scenes::depot);
}

void mainmenu::rate() { play_click(*this, 4, 5); }

void mainmenu::okBtn() {
    MobAdsNetwork* ads = ads_manager();
    if (ads) ads->showBanner();
    eng::Settings& settings = world().settings();
    // The panel can also be reopened with privacyBtn. The key is stored by then, so this tap only
    // closes the panel and neither writes the consent nor initialises the adverts again.
    if (!settings.has(kPanelShown)) {
        // Lowered here too: the key becomes 1 below, and the next visit to the menu would
        // otherwise pass the test in on_first_frame and initialise a second time.
        first = false;
        settings.set(kConsent, 1);
        settings.set(kPanelShown, 1);
        if (ads) ads->InitializeAds();
    }
    privacyBtnCheck->set_active(false);
    set_menu_buttons(world(), true);
    ExitDialog::exitcheck = true;
}

void mainmenu::privacyBtn() {
    if (MobAdsNetwork* ads = ads_manager()) ads->HideBanner();
    privacyBtnCheck->set_active(true);
    set_menu_buttons(world(), false);
    // Back must not bring the exit dialog in over the panel: its BtnNo would switch the menu
    // buttons on while the panel is still open.
    ExitDialog::exitcheck = false;
}
