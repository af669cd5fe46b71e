// Dressing a model in the chosen colour: each row names an object and the frame it takes for
// each colour, picked from the atlas its sprite already uses.
#pragma once

#include <span>

#include "state/colours.h"

namespace eng {
class World;
}

struct Dressing {
    const char* object;
    const char* frame[kColourCount];  // yellow, green, black, red; nullptr keeps the scene's own frame
};

// Each of the vehicle's colour flags that is set applies its whole column, in the order
// yellow, green, black, red (so of several flags the last one wins; with none the scene's own
// frames stay).
void dress_in_colour(eng::World& world, Vehicle whose, std::span<const Dressing> rows);
