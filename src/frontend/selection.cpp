#include "frontend/selection.h"

#include <string>

#include "ads/mob_ads_network.h"
#include "feedback/feedback.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/offstage.h"
#include "platform/core/world.h"
#include "state/colours.h"
#include "state/game_manager.h"
#include "state/scene_list.h"

using eng::Ease;
using eng::Object;

namespace {

std::string numbered(const char* prefix, int i) { return prefix + std::to_string(i); }

// The two models, by number: the padlock's wobble delay when it is offered, the click sounds
// of a tap on the model, and the colour picker it leads to.
struct Model {
    float wobble_delay;
    int sound_lo, sound_hi;
    int picker;
};
// Row 0 is an empty filler, so that the model number is the index without subtracting.
const Model kModels[] = {{}, {0.2f, 4, 6, scenes::train_colour}, {0.4f, 1, 5, scenes::bogie_colour}};

void tint(Object* o, float alpha) {
    if (o && o->sprite()) o->sprite()->tint = eng::Color::white(alpha);
}

}  // namespace

std::span<const eng::Method> selection::methods() const {
    static const eng::Method table[] = {
        eng::method<&selection::re_scale>("re_scale"),   eng::method<&selection::scale_sel>("scale_sel"),
        eng::method<&selection::tap_lock1>("tap_lock1"), eng::method<&selection::tap_lock2>("tap_lock2"),
        eng::method<&selection::remove1>("remove1"),     eng::method<&selection::remove2>("remove2"),
        eng::method<&selection::train_1>("train_1"),     eng::method<&selection::train_2>("train_2"),
        eng::method<&selection::tap_train>("tap_train"), eng::method<&selection::tap_bogie>("tap_bogie"),
    };
    return table;
}

// A missing object or one without a button is passed over silently.
void selection::enable(const char* name, bool on) {
    if (Object* o = find(name); o && o->button()) o->button()->enabled = on;
}

void selection::on_first_frame() {
    overlay.open();
    for (int i = 1; i <= 2; ++i) {
        enable(numbered("lock", i).c_str(), false);
        enable(numbered("train", i).c_str(), false);
    }
    play_sound(find("letsplay"));

    // The train's colour must last to the finale, so only the train's visit forgets it.
    GameManager& game = GameManager::Instance();
    if (!game.check1) clear_colours(game, Vehicle::train);
    clear_colours(game, Vehicle::bogie);

    const int offered = game.check1 ? 2 : 1;
    const std::string lock = numbered("lock", offered);
    world().tweens().rotate(find(lock), 20).time(0.6f).delay(kModels[offered].wobble_delay).ease(Ease::easeOutBounce)
        .loop(eng::Loop::ping_pong);
    enable(lock.c_str());
    if (game.check1) {
        tint(find("train1"), 0.5f);
        tint(find("shadow1"), 0);
        tint(find("lock1"), 0);
        enable("lock1", false);
        enable("train1", false);
    } else {
        for (const char* name : {"train1", "shadow1", "lock1"}) tint(find(name), 1);
    }

    Object* heading = find("select");
    world().tweens().move(heading, {.y = 1.75f}).time(0.8f).ease(Ease::easeInOutSine);
    world().tweens().scale(heading, {.x = 0.65f}).time(0.2f).delay(0.8f).ease(Ease::easeInOutSine)
        .then(&object(), "re_scale");
}

void selection::on_every_frame() { overlay.every_frame(world()); }

void selection::re_scale() {
    world().tweens().scale(find("select"), {.x = 1}).time(0.5f).ease(Ease::easeOutBounce).then(&object(), "scale_sel");
}

void selection::scale_sel() {
    world().tweens().scale(find("select"), {.x = 0.95f, .y = 1.1f}).time(1).ease(Ease::easeOutElastic)
        .loop(eng::Loop::ping_pong);
}

void selection::tap_lock(int i) {
    const int other = 3 - i;
    const std::string lock = numbered("lock", i);
    enable(lock.c_str(), false);
    world().tweens().pause_all(find(numbered("lock", other)));
    world().tweens().pause_all(find(lock));
    if (Object* o = find(numbered("lock", other))) o->set_local_rotation(0);
    play_click(*this, 1, 6);
    // Down past the bottom of the screen, however tall it is; then it is gone.
    const float fallen = find(lock) ? eng::offstage::beyond(world(), *find(lock), eng::offstage::Edge::below, -4) : -4;
    world().tweens().move(find(lock), {.x = 0, .y = fallen}).time(0.8f).ease(Ease::easeOutBounce)
        .then(&object(), numbered("remove", i));
}

void selection::remove(int i) {
    eng::offstage::wait(find(numbered("lock", i)));
    world().tweens().scale(find(numbered("shadow", i)), {.x = 0, .y = 0}).time(0.6f).ease(Ease::easeOutElastic)
        .then(&object(), i == 1 ? "train_1" : "train_2");
}

void selection::tap_model(int i) {
    const Model& m = kModels[i];
    enable(numbered("train", i).c_str(), false);
    play_click(*this, m.sound_lo, m.sound_hi);
    if (MobAdsNetwork* ads = ads_manager()) ads->HideBanner();
    world().load_scene(m.picker);
}
