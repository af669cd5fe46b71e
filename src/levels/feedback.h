// The small sounds that tell a small child what just happened, beside the stars, cheer and
// word of a placement: a part lifted, a part that goes back to try again, a part or the tray
// on its way in, a finished train's whistle, "Let's play!" when a level first offers a part,
// and the wooden clicks of buttons.
#pragma once

#include <string>
#include <vector>

namespace eng {
class World;
}

enum class Cue { lift, try_again, arriving, train_finished, lets_play };

void play_cue(eng::World& world, Cue cue);

// The clicks buttons make, in turn (for World::set_button_clicks).
std::vector<std::string> button_clicks();
