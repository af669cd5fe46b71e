#include "game/start_through_menu.h"

#include "platform/core/world.h"
#include "platform/render/assets.h"
#include "state/scene_list.h"

namespace game {

void StartThroughMenu::begin(int start, eng::Assets& assets) {
    start_ = colour_on_ = start;
    start_list_[0] = start;
    assets.pass_through(scenes::menu);
}

bool StartThroughMenu::colour_now(int build_index) {
    if (!colour_on_ || build_index != *colour_on_) return false;
    colour_on_.reset();
    return true;
}

std::span<const int> StartThroughMenu::read_ahead(int build_index, std::span<const int> usual) const {
    return start_ && build_index == scenes::menu ? std::span<const int>(start_list_) : usual;
}

bool StartThroughMenu::hides_frame(eng::World& world) {
    if (!start_ || world.scene_index() != scenes::menu) return false;
    const int start = *start_;
    start_.reset();
    world.load_scene(start);
    return true;
}

}  // namespace game
