#include "state/sound_switches.h"

#include "platform/audio/mixer.h"
#include "platform/core/world.h"
#include "platform/base/settings.h"

namespace sound_switches {

namespace {

constexpr const char* kVoiceClips[] = {"voice1", "voice2", "voice3", "voice4", "voice5", "voice6", "voice7",
                                       "letsplay"};
constexpr const char* kMusicClips[] = {"bg_sound"};

bool on(const eng::World& world, const char* off_key) { return world.settings().get(off_key) != 1; }

void set(eng::World& world, const char* off_key, bool on) {
    world.settings().set(off_key, on ? 0 : 1);
    world.audio().set_switches({music_on(world), sounds_on(world), voice_on(world)});
}

}  // namespace

std::span<const char* const> voice_clips() { return kVoiceClips; }
std::span<const char* const> music_clips() { return kMusicClips; }

bool music_on(const eng::World& world) { return on(world, kMusicOffKey); }
bool sounds_on(const eng::World& world) { return on(world, kSoundsOffKey); }
bool voice_on(const eng::World& world) { return on(world, kVoiceOffKey); }

void apply(eng::World& world) {
    eng::Mixer& mixer = world.audio();
    for (const char* clip : kVoiceClips) mixer.set_kind(clip, eng::SoundKind::voice);
    for (const char* clip : kMusicClips) mixer.set_kind(clip, eng::SoundKind::music);
    mixer.set_switches({music_on(world), sounds_on(world), voice_on(world)});
}

void set_music(eng::World& world, bool on) { set(world, kMusicOffKey, on); }
void set_sounds(eng::World& world, bool on) { set(world, kSoundsOffKey, on); }
void set_voice(eng::World& world, bool on) { set(world, kVoiceOffKey, on); }

}  // namespace sound_switches
