// Sound through OpenAL (OpenAL Soft on desktop and Android, emscripten's OpenAL on the web).
// Only core OpenAL 1.1 calls, so every target's implementation serves.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_vorbis.h"

namespace eng {

class OpenALAudio : public AudioBackend {
public:
    static constexpr int kDefaultSources = 24;

    explicit OpenALAudio(int max_sources = kDefaultSources);
    ~OpenALAudio() override;
    OpenALAudio(const OpenALAudio&) = delete;
    OpenALAudio& operator=(const OpenALAudio&) = delete;

    // Opens the default device and makes its context current. On failure returns false with
    // the reason; the caller then runs on SilentAudio. The library must outlive this object.
    bool open(const ClipLibrary& clips, std::string& error);

    bool available() const override { return context_ != nullptr; }
    // When every source is busy the oldest non-looping voice is cut off for the new one; if
    // all are looping nothing plays. Every clip is decoded ahead on a thread of its own as the
    // device opens (not in the browser, which has no threads and fetches the clips later), so
    // a first play in the game costs no decoding and allocates nothing; a clip the thread has
    // not reached yet is decoded on its first play. Decoded clips are kept; one whose file is
    // not there yet plays nothing and is tried again on its next play.
    VoiceId play(const std::string& clip, bool loop, float volume) override;
    void stop(VoiceId id) override;
    bool playing(VoiceId id) const override;
    void set_volume(VoiceId id, float volume) override;
    void pause_all(bool paused) override;
    void update(float dt) override;
    // Where no thread decodes ahead (the browser), or once it is done, decodes here whatever
    // has arrived since: a scene's load then pays for its sounds, not its first frames in play.
    void prepare_arrived_clips() override;
    // One a call, as the files come: what the thread ahead does on the desktop, and counted
    // with it, apart from the frame (WorkApart). Files still on their way cost a look each.
    void prepare_one_arrived_clip() override;

    // Waits until the thread decoding ahead has been through every clip.
    void finish_decoding_ahead() {
        if (ahead_.joinable()) ahead_.join();
    }

    int source_count() const { return static_cast<int>(slots_.size()); }
    int busy_count() const;
    // The AL source behind a live voice (0 if none): lets tests ask OpenAL directly.
    std::uint32_t source_of(VoiceId id) const;
    // Why the last play returned 0 after finding the clip (e.g. the file does not decode).
    const std::string& last_error() const { return last_error_; }

private:
    struct Slot {
        std::uint32_t source = 0;
        std::uint32_t generation = 1;  // bumped whenever the slot is released
        bool busy = false;
        bool loop = false;
        std::uint64_t started = 0;  // play order, to find the oldest voice
    };
    struct Buffer {
        std::uint32_t buffer = 0;  // 0 when decoding failed; not retried
        std::string error;
        // Under `decoding_`: what the thread ahead decoded, until a play takes the entry.
        Pcm decoded;
        bool ready = false;  // `decoded` holds the clip
        bool taken = false;  // a play has the entry: buffer and error are the game thread's
    };

    const Slot* resolve(VoiceId id) const;
    Slot* resolve(VoiceId id);
    VoiceId id_of(int index) const;
    void release(Slot& slot);
    bool finished(const Slot& slot) const;
    const Buffer& buffer_for(const std::string& clip);
    const Buffer& upload(const std::string& clip, Buffer& entry, const Pcm& pcm);
    void decode_ahead(std::vector<std::string> clips);
    void wait_for_files();
    void close();

    int max_sources_;
    const ClipLibrary* clips_ = nullptr;
    void* device_ = nullptr;   // ALCdevice*, kept opaque so the AL headers stay out of here
    void* context_ = nullptr;  // ALCcontext*
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> to_switch_;  // ALuint: the sources a pause_all changes
    std::unordered_map<std::string, Buffer> buffers_;  // an entry for every clip from open() on
    std::mutex decoding_;  // guards each entry's `decoded` and `ready` against the thread ahead
    std::thread ahead_;
    std::atomic<bool> stop_ahead_{false};
    Buffer not_yet_;  // what buffer_for answers for a clip whose file is still on its way
    // Without a thread ahead: the files whose clips are not ready yet, each with those clips
    // (names kept by buffers_), for prepare_one_arrived_clip.
    struct Waiting {
        const std::string* file;
        std::vector<const std::string*> clips;
    };
    std::vector<Waiting> waiting_;
    std::uint64_t play_count_ = 0;
    bool paused_ = false;
    std::string last_error_;
};

}  // namespace eng
