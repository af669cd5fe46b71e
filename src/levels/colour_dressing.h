// Dressing a model in the chosen colour: each row names an object and the frame it takes for
// each colour, picked from the atlas its sprite already uses.
#pragma once

#include <span>

namespace eng {
class World;
}

// Whose colour: the train's (train picker) or the wagon's (bogie picker).
enum class Model { train, bogie };

struct Dressing {
    const char* object;
    const char* frame[4];  // yellow, green, black, red; nullptr keeps the scene's own frame
};

// Each of the model's colour flags that is set applies its whole column, in the order
// yellow, green, black, red.
void dress_in_colour(eng::World& world, Model model, std::span<const Dressing> rows);
