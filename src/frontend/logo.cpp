#include "frontend/logo.h"

#include "frontend/mainmenu.h"
#include "platform/services/platform_services.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "platform/render/assets.h"
#include "state/scene_list.h"

using eng::Ease;
using eng::Object;

bool Logo::played = false;

std::span<const eng::Method> Logo::methods() const {
    static const eng::Method table[] = {
        eng::method<&Logo::StartLogo>("StartLogo"),
        eng::method<&Logo::ScaleWimble>("ScaleWimble"),
        eng::method<&Logo::ScaleQuessa>("ScaleQuessa"),
        eng::method<&Logo::AnimHat>("AnimHat"),
        eng::method<&Logo::LoadNextObject>("LoadNextObject"),
        eng::method<&Logo::StartMenu>("StartMenu"),
    };
    return table;
}

// A child coming back "home" has seen the logo: the menu is there at once and enters.
void Logo::on_first_frame() {
    if (!played) {
        // Set as the logo starts, not as it ends, so a logo left halfway is not played again
        // either.
        played = true;
        StartLogo();
        return;
    }
    // This is the place where the move in LoadNextObject ends, so both ways leave the menu at the
    // same spot.
    if (Object* menu = find("MainMenu")) menu->set_position({0, 0, 0});
    StartMenu();
}

// The completion is sent by name to this object, so it has to match an entry in methods().
void Logo::scale_word(const char* word, const char* completion) {
    world().tweens().scale(find(word), {.x = 1, .y = 1}).time(0.5f).ease(Ease::easeOutElastic)
        .then(&object(), completion);
}

void Logo::StartLogo() { scale_word("Tarvo", "ScaleWimble"); }

void Logo::ScaleWimble() { scale_word("Wimble", "ScaleQuessa"); }

void Logo::ScaleQuessa() { scale_word("Quessa", "AnimHat"); }

// In the browser the hat's frames come just behind the logo's first ones: it holds its first
// frame until they are all here, never showing one that is not (at once where they are).
void Logo::AnimHat() {
    Object* hat = find("HatAnim");
    if (!hat || !hat->animator()) return;
    waiting_for_hat_ = !frames_here(*hat);
    if (waiting_for_hat_) return;
    hat->animator()->play();
    // By id, not by pointer: the callback must not outlive this behaviour's object. (A world
    // and an id fit inside the callback: setting it allocates nothing.)
    hat->animator()->on_clip_completed = [&w = world(), id = object().id()](const std::string&) {
        if (Object* logo = w.find_by_id(id)) logo->send("LoadNextObject");
    };
}

// The logo rests on the hat's last frame until then (the page shows its loading screen over it).
void Logo::LoadNextObject() {
    waiting_for_menu_ = !world().platform().content_ready(scenes::menu);
    if (waiting_for_menu_) return;
    world().tweens().move(find("MainMenu"), {.x = 0, .y = 0, .z = 0}).time(1).ease(Ease::linear)
        .then(&object(), "StartMenu");
}

void Logo::on_every_frame() {
    if (waiting_for_hat_) AnimHat();
    else if (waiting_for_menu_) LoadNextObject();
}

bool Logo::frames_here(const Object& hat) {
    const eng::SpriteAnimator& a = *hat.animator();
    const eng::SpriteRenderer* sprite = hat.sprite();
    if (!sprite || !sprite->atlas || a.default_clip < 0 || a.default_clip >= static_cast<int>(a.clips.size())) return true;
    return world().assets().frames_here(*sprite->atlas, a.clips[static_cast<std::size_t>(a.default_clip)].frames);
}

void Logo::StartMenu() {
    if (Object* holder = find("MenuObj"))
        if (mainmenu* menu = holder->get<mainmenu>()) menu->StartMenuObjects();
}

std::string Logo::hat_clip_problem(const eng::World& world) {
    const Object* hat = world.find("HatAnim");
    if (!hat || !hat->animator()) return "\"HatAnim\" needs a sprite animator";
    const eng::SpriteAnimator& a = *hat->animator();
    // The index must be inside the list before the clip is read below: with two clips, 0 and 1
    // pass, -1 and 2 do not.
    if (a.default_clip < 0 || a.default_clip >= static_cast<int>(a.clips.size()))
        return "\"HatAnim\" has no default clip";
    const eng::SpriteAnimator::Clip& clip = a.clips[static_cast<std::size_t>(a.default_clip)];
    if (clip.loop) return "the hat clip \"" + clip.name + "\" loops, so the menu would never come";
    // Written as a negated comparison so that an fps that is not a number is refused along with
    // zero and negative ones.
    if (clip.frames.empty() || !(clip.fps > 0))
        return "the hat clip \"" + clip.name + "\" never ends (it needs frames and fps > 0)";
    return {};
}
