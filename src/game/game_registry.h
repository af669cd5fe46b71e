// Every behaviour type the game's scene files may name, with the fields a scene may set.
#pragma once

#include "platform/core/registry.h"

namespace game {

const eng::Registry& registry();
// Adds the game's types to `r` (tests add fixtures of their own beside them).
void register_behaviours(eng::Registry& r);

// Objects that arrive with surviving objects of the menu scene rather than a level's own file.
bool provided_by_menu_scene(const std::string& name);

}  // namespace game
