#include "frontend/colour_pickers.h"

#include <string>

#include "feedback/feedback.h"
#include "feedback/speech.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "state/colours.h"
#include "state/game_manager.h"
#include "state/scene_list.h"

using eng::Ease;
using eng::Object;

enum class TitleMotion { pulse, sway };

struct Picker {
    Vehicle whose;  // buttons 1 to 4 set its flags of the colours in kColourFlags' order
    struct { int lo, hi; } sounds[4];
    TitleMotion title_motion;
    int next_scene;
};

namespace {

const Picker kTrainPicker{Vehicle::train,
                          {{4, 6}, {1, 6}, {4, 6}, {1, 6}},
                          TitleMotion::pulse,
                          scenes::train_delivery};
const Picker kBogiePicker{
    Vehicle::bogie,
    {{1, 6}, {1, 6}, {1, 6}, {1, 6}},
    TitleMotion::sway,
    scenes::parts};

// Neighbours pulse out of step.
constexpr float kPulseDelay[] = {0.2f, 0.4f, 0.2f, 0.4f};

Object* colour_button(eng::World& w, int n) { return w.find("color" + std::to_string(n)); }

}  // namespace

seltraincolor::seltraincolor() : ColourPicker(kTrainPicker) {}
selbogiecolor::selbogiecolor() : ColourPicker(kBogiePicker) {}

// The table is static because the returned span only points at it.
std::span<const eng::Method> ColourPicker::methods() const {
    static const eng::Method table[] = {
        eng::method<&ColourPicker::enable_btns>("enable_btns"), eng::method<&ColourPicker::tap_colr1>("tap_colr1"),
        eng::method<&ColourPicker::tap_colr2>("tap_colr2"),     eng::method<&ColourPicker::tap_colr3>("tap_colr3"),
        eng::method<&ColourPicker::tap_colr4>("tap_colr4"),
    };
    return table;
}

void ColourPicker::set_buttons(bool enabled) {
    for (int i = 1; i <= 4; ++i)
        if (Object* b = colour_button(world(), i); b && b->button()) b->button()->enabled = enabled;
}

// The buttons wait until the title has landed.
void ColourPicker::on_first_frame() {
    set_buttons(false);
    clear_colours(GameManager::Instance(), picker_.whose);
    world().tweens().move(find("title"), {.x = 0, .y = 1.79f}).time(0.8f).ease(Ease::easeInOutBounce)
        .then(&object(), "enable_btns");
}

void ColourPicker::enable_btns() {
    set_buttons(true);
    // The delay array starts at 0: buttons 1 and 3 wait 0.2 s, buttons 2 and 4 wait 0.4 s.
    for (int i = 1; i <= 4; ++i)
        world().tweens().scale(colour_button(world(), i), {.x = 0.98f, .y = 0.99f}).time(1).delay(kPulseDelay[i - 1])
            .ease(Ease::easeOutSine).loop(eng::Loop::ping_pong);
    Object* title = find("title");
    switch (picker_.title_motion) {
        case TitleMotion::pulse:
            world().tweens().scale(title, {.x = 0.98f, .y = 0.99f}).time(1).delay(0.2f).ease(Ease::easeOutSine)
                .loop(eng::Loop::ping_pong);
            break;
        case TitleMotion::sway:
            // The tilt comes before the tween so that the swing starts from the tilted angle: a
            // title at 0 starts at 5.
            if (title) title->set_local_rotation(title->local_rotation() + 5);
            world().tweens().rotate(title, -2).speed(20).ease(Ease::linear).loop(eng::Loop::ping_pong);
            break;
    }
}

void ColourPicker::tap_colr(int n) {
    set_buttons(false);
    for (int i = 1; i <= 4; ++i) world().tweens().pause_all(colour_button(world(), i));
    GameManager::Instance().*colour_flag(picker_.whose, kColourFlags[n - 1].colour) = true;
    play_click(*this, picker_.sounds[n - 1].lo, picker_.sounds[n - 1].hi);
    Speaker::say(world(), {{"say_", kColourFlags[n - 1].name}});
    world().load_scene(picker_.next_scene);
}
