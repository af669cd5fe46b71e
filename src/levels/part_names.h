// What each part the levels place is called, for the voice that names it: its kind and, for a
// part that wears the chosen colour, that colour.
#pragma once

#include "feedback/celebration.h"

namespace eng {
class Object;
class World;
}  // namespace eng

// The name of a part placed in the scene now loaded; {nullptr, nullptr} for one it does not know.
PartName part_name(const eng::World& world, const eng::Object& part);
