#include "state/bg_sound_controller.h"

#include "platform/core/world.h"

BgSoundController* BgSoundController::instance = nullptr;

void BgSoundController::on_created() {
    if (instance && instance != this) {
        object().destroy();
        return;
    }
    instance = this;
    world().keep_across_loads(object());
}

void BgSoundController::on_destroyed() {
    // Only when the world itself goes (tests build many); the game never destroys it.
    if (instance == this) instance = nullptr;
}
