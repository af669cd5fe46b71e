// Sound playback as the scenes see it: named clips from a manifest, voices started by name and
// controlled by id. Every target has a backend behind the same interface; headless and
// deviceless runs use SilentAudio, which still keeps time so "is it still playing?" answers the
// same way as on a real device.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

using VoiceId = std::uint32_t;  // 0 = none

// Volumes run from 0 to 1; anything else (NaN included) is pulled into that range.
inline float clamp_volume(float v) { return v > 1 ? 1.0f : (v >= 0 ? v : 0.0f); }

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool available() const = 0;  // false = running silent
    // Starts a clip by name; returns 0 for an unknown or undecodable clip (nothing plays).
    virtual VoiceId play(const std::string& clip, bool loop, float volume) = 0;
    virtual void stop(VoiceId) = 0;
    virtual bool playing(VoiceId) const = 0;  // paused voices still count as playing
    virtual void set_volume(VoiceId, float) = 0;
    virtual void pause_all(bool paused) = 0;  // app minimised
    virtual void update(float dt) = 0;        // once per frame: reclaim finished voices
    // Makes every clip whose file is here ready to play (decoded, handed to the device), so
    // that its first play costs nothing: the game calls it as each scene loads.
    virtual void prepare_arrived_clips() {}
    // Between frames where no thread decodes ahead (the browser): readies one clip whose file
    // has arrived since, as such a thread would, so that its first play in a frame costs nothing.
    virtual void prepare_one_arrived_clip() {}
};

// The clips a game may play, read from <dir>/sounds.json. Two forms, per clip:
//   {"clips": {"random1": {"file": "random1.ogg", "seconds": 0.42}, ...}}   one OGG file each
//   {"clips": {"random1": {"file": "cheers.pack", "header": [0, 3356], "bytes": [3356, 3552],
//                          "seconds": 0.42}, ...}}
// The second is what content/tools/pack_sounds.py writes: the clip's OGG is the header's bytes
// followed by its own bytes ([offset, size] in "file"), so clips that share a Vorbis header
// store it once. "file" is relative to dir; "seconds" is the clip's length.
class ClipLibrary {
public:
    // Whether the clips' files must be there when the manifest loads (the desktop), or may
    // still be on their way (the browser fetches them after the game starts).
    enum class Files { present, may_follow };
    // On failure (the manifest unreadable, not JSON, not {"clips": {...}}) returns false, sets
    // error (naming the manifest) and keeps the clips it had. A clip that cannot be played (its
    // entry wrong, its file gone or empty) is left out with one error line; the rest load.
    bool load_manifest(const std::string& dir, std::string& error, Files files = Files::present);
    // For fixtures built in code; replaces a clip of the same name.
    void add(const std::string& clip, const std::string& path, float seconds);

    bool has(const std::string& clip) const;
    // Named by the manifest, playable or left out: a scene may name it (it plays nothing).
    bool known(const std::string& clip) const;
    float seconds(const std::string& clip) const;     // 0 for an unknown clip
    std::string path(const std::string& clip) const;  // empty for an unknown clip
    // The file the clip is read from, or null for an unknown clip; it lives with the library.
    const std::string* file(const std::string& clip) const;
    // A known clip whose file is not there yet (the browser is still fetching it). Allocates
    // nothing, so a play in a frame may ask.
    bool on_its_way(const std::string& clip) const;
    std::vector<std::string> names() const;           // sorted

    // The clip's whole OGG file. `missing` when its file is not there (yet): nothing is wrong
    // with the clip, it may be asked again; `failed` when the file cannot give the clip.
    enum class Read { ok, missing, failed };
    Read read(const std::string& clip, std::string& ogg, std::string& error) const;

    struct Range {
        std::uint64_t offset = 0, size = 0;  // size 0: the whole file
    };

private:
    struct Clip {
        std::string path;
        float seconds = 0;
        Range header;  // empty for a clip of its own file
        Range bytes;
    };
    std::unordered_map<std::string, Clip> clips_;
    std::unordered_set<std::string> left_out_;
};

// No device: voices last as long as their clip, measured by update(dt); loops last until
// stopped. Time stands still for voices while paused. Voices sit in slots that are reused, so
// playing a sound allocates nothing once as many have played together as ever did.
class SilentAudio : public AudioBackend {
public:
    explicit SilentAudio(const ClipLibrary& clips);

    bool available() const override { return false; }
    VoiceId play(const std::string& clip, bool loop, float volume) override;
    void stop(VoiceId id) override;
    bool playing(VoiceId id) const override;
    void set_volume(VoiceId id, float volume) override;
    void pause_all(bool paused) override { paused_ = paused; }
    void update(float dt) override;

    float volume(VoiceId id) const;  // 0 for a voice that is not playing
    int voice_count() const;
    float time() const { return time_; }  // sum of all update steps

protected:
    std::string clip_of(VoiceId id) const;  // empty for a voice that is not playing

private:
    struct Voice {
        VoiceId id = 0;  // 0: a free slot
        std::string clip;
        float remaining = 0;
        bool loop = false;
        float volume = 1;
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;

    const ClipLibrary& clips_;
    std::vector<Voice> voices_;
    VoiceId next_id_ = 1;
    float time_ = 0;
    bool paused_ = false;
};

// SilentAudio that keeps a log of what the game asked for, for tests to assert on.
class RecordingAudio : public SilentAudio {
public:
    struct Play {
        std::string clip;
        bool loop = false;
        float volume = 1;
        float time = 0;  // SilentAudio::time() when asked
        VoiceId id = 0;  // 0 when the clip was unknown
    };
    struct Stop {
        std::string clip;  // empty when the voice had already ended
        float time = 0;
        VoiceId id = 0;
    };

    using SilentAudio::SilentAudio;

    VoiceId play(const std::string& clip, bool loop, float volume) override;
    void stop(VoiceId id) override;

    int count(const std::string& clip) const;  // plays of this clip that started a voice
    void clear() { plays.clear(); stops.clear(); }

    std::vector<Play> plays;
    std::vector<Stop> stops;
};

}  // namespace eng
