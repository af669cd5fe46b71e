// The grown-ups' three switches: the music, every other sound (the spoken words too), and the
// spoken words alone (voice).
// Each is kept in the settings store (absent reads as on) and handed to the world's mixer,
// which every sound passes through and which obeys a change at once.
//
// Which switch a clip answers to is its kind, named here once: the tune is music, the spoken
// words are voice, every clip not named below is a sound. A new spoken clip goes into
// kVoiceClips.
#pragma once

#include <span>

namespace eng {
class World;
}

namespace sound_switches {

constexpr const char* kMusicOffKey = "MusicOff";    // 1: the background tune is silent
constexpr const char* kSoundsOffKey = "SoundsOff";  // 1: cheers, clicks, cues, effects and voices are silent
constexpr const char* kVoiceOffKey = "VoiceOff";    // 1: the spoken words are silent

// The clips that speak, and the tune.
std::span<const char* const> voice_clips();
std::span<const char* const> music_clips();

// Names each clip's kind to the mixer and applies the stored switches (at the start of a
// run; every change below applies itself).
void apply(eng::World& world);
bool music_on(const eng::World& world);
bool sounds_on(const eng::World& world);
bool voice_on(const eng::World& world);
void set_music(eng::World& world, bool on);
void set_sounds(eng::World& world, bool on);
void set_voice(eng::World& world, bool on);

}  // namespace sound_switches
