// The small sounds that tell a small child what just happened, beside the celebration of a
// placement: a part lifted, a part that goes back to try again, a part or the tray on its way
// in, a finished train's whistle, "Let's play!" when a level first offers a part, a tapped
// train's toot in the depot, a soft "not now" for a tap on something that cannot act yet,
// and the wooden clicks of buttons.
#pragma once

#include <string>
#include <vector>

namespace eng {
class Behaviour;
class Object;
class World;
}  // namespace eng

enum class Cue { lift, try_again, arriving, train_finished, lets_play, toot, not_now };

void play_cue(eng::World& world, Cue cue);

// How many clicks ("btn1" on) a scene with buttons holds.
// content/scenes/src/common.py reads this line when it writes the scenes.
constexpr int kClicks = 6;

// The clicks buttons make, in turn (for World::set_button_clicks).
std::vector<std::string> button_clicks();
// One click picked at random from "btn" lo to hi, looked up for the behaviour that clicks.
void play_click(const eng::Behaviour& by, int lo, int hi);

// An object's own clip, if it has one.
void play_sound(eng::Object* source);
