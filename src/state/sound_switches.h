// The parents' two switches, for the music and for every other sound, kept in the settings
// store (absent reads as on) and handed to the world, which obeys them at once.
#pragma once

namespace eng {
class World;
}

namespace sound_switches {

constexpr const char* kMusicOffKey = "MusicOff";    // 1: the background tune is silent
constexpr const char* kSoundsOffKey = "SoundsOff";  // 1: cheers, clicks and voices are silent

// The stored switches, applied to the world (at the start of a run and after each change).
void apply(eng::World& world);
bool music_on(const eng::World& world);
bool sounds_on(const eng::World& world);
void set_music(eng::World& world, bool on);
void set_sounds(eng::World& world, bool on);

}  // namespace sound_switches
