// The front end's sounds: an object's own clip, and a click picked from "btn" lo to hi.
#pragma once

namespace eng {
class Object;
class World;
}  // namespace eng

void play_sound(eng::Object* source);
void button_click(eng::World& world, int lo, int hi);
