/*
 * Translates two stored "off" flags into the world's "on" switches; the setters write the store
 * first because apply reads both flags back from it.
 */
#include "state/sound_switches.h"

#include "platform/core/world.h"

namespace sound_switches {

// Just a stored 1 silences; another value leaves the music on.
bool music_on(const eng::World& world) { return world.settings().get(kMusicOffKey) != 1; }
bool sounds_on(const eng::World& world) { return world.settings().get(kSoundsOffKey) != 1; }

void apply(eng::World& world) { world.set_sound_switches({music_on(world), sounds_on(world)}); }

void set_music(eng::World& world, bool on) {
    world.settings().set(kMusicOffKey, on ? 0 : 1);
    apply(world);
}

void set_sounds(eng::World& world, bool on) {
    world.settings().set(kSoundsOffKey, on ? 0 : 1);
    apply(world);
}

}  // namespace sound_switches
