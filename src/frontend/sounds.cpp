/*
 * Plays an object's own clip, or that of a randomly numbered "btn" object; missing objects or
 * audio stay silent.
 */
#include "frontend/sounds.h"

#include <string>

#include "platform/core/components.h"
#include "platform/core/world.h"

void play_sound(eng::Object* source) {
    if (source && source->audio()) source->audio()->play(*source);
}

void button_click(eng::World& world, int lo, int hi) {
    play_sound(world.find("btn" + std::to_string(world.random().range(lo, hi))));
}
