// The one way to the speaker: every sound the game makes (the tune, cues, button clicks,
// spoken words, a scene's audio sources) is played through the Mixer, which holds the three
// switches a grown-up sets. A clip's kind says which switch decides for it.
//
//   mixer.set_kind("bg_sound", SoundKind::music);   // clips never named are plain sounds
//   mixer.set_switches({.music = true, .sounds = false, .voice = true});
//   mixer.play("pop", false, 0.5f);                  // switched off: nothing starts, returns 0
//
// Switching a kind off silences it at once: a playing one-shot of that kind is stopped, a
// looping one plays on at volume 0, so switching back on brings the tune back where it is.
// A loop started while its kind is off starts silent for the same reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.h"

namespace eng {

enum class SoundKind : std::uint8_t { music, sound, voice };

// Sounds off silences every sound but the tune, the spoken words with the rest; voice off
// silences only the spoken words.
struct SoundSwitches {
    bool music = true, sounds = true, voice = true;
    bool allows(SoundKind kind) const {
        return kind == SoundKind::music ? music : kind == SoundKind::voice ? sounds && voice : sounds;
    }
    bool operator==(const SoundSwitches&) const = default;
};

class Mixer {
public:
    // Room for more voices at once than any backend plays (OpenAL's 24 sources, the silent
    // backend's 32 slots), so a play in the game allocates nothing.
    static constexpr std::size_t kVoiceRoom = 64;

    explicit Mixer(AudioBackend& backend) : backend_(&backend) { live_.reserve(kVoiceRoom); }

    bool available() const { return backend_->available(); }

    void set_kind(const std::string& clip, SoundKind kind) { kinds_[clip] = kind; }
    SoundKind kind(const std::string& clip) const;

    void set_switches(SoundSwitches on);
    SoundSwitches switches() const { return switches_; }

    // As AudioBackend::play, under the switches; 0 also when the clip's kind is off.
    VoiceId play(const std::string& clip, bool loop, float volume) { return play(clip, loop, volume, kind(clip)); }
    // The same for a clip whose kind its player knows (what the game's voice says is voice),
    // whatever set_kind says of it: nothing to register per clip in play.
    VoiceId play(const std::string& clip, bool loop, float volume, SoundKind kind);
    void stop(VoiceId id);
    bool playing(VoiceId id) const { return id != 0 && backend_->playing(id); }
    // The voice's own volume: heard as set while its kind is on.
    void set_volume(VoiceId id, float volume);
    void pause_all(bool paused) { backend_->pause_all(paused); }
    void prepare_arrived_clips() { backend_->prepare_arrived_clips(); }
    void prepare_one_arrived_clip() { backend_->prepare_one_arrived_clip(); }
    void update(float dt);

private:
    struct Live {
        VoiceId id = 0;  // 0: a free entry
        SoundKind kind = SoundKind::sound;
        bool loop = false;
        float volume = 1;
    };
    Live* find(VoiceId id);
    Live& free_entry();

    AudioBackend* backend_;
    std::unordered_map<std::string, SoundKind> kinds_;
    SoundSwitches switches_;
    std::vector<Live> live_;  // entries are reused; kVoiceRoom reserved
};

}  // namespace eng
