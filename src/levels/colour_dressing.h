// Dressing a model in the train colour: each row names an object and the frame it takes for
// each colour, picked from the atlas its sprite already uses.
#pragma once

#include <span>

namespace eng {
class World;
}

struct Dressing {
    const char* object;
    const char* frame[4];  // yellow, green, black, red; nullptr keeps the scene's own frame
};

// Each train flag that is set applies its whole column, in the order yellow, green, black, red.
void dress_in_train_colour(eng::World& world, std::span<const Dressing> rows);
