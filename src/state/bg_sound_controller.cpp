#include "state/bg_sound_controller.h"

#include "platform/core/components.h"
#include "platform/core/world.h"
#include "state/sound_switches.h"

BgSoundController* BgSoundController::instance = nullptr;

void BgSoundController::on_created() {
    if (instance && instance != this) {
        object().destroy();
        return;
    }
    instance = this;
    world().keep_across_loads(object());
    // The stored switches hold from the run's start.
    sound_switches::apply(world());
}

void BgSoundController::on_destroyed() {
    // Only when the world itself goes (tests build many); the game never destroys it.
    if (instance == this) instance = nullptr;
}
