#include "platform/audio/audio_openal.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdio>

#include "platform/audio/audio_vorbis.h"
#include "platform/base/file_io.h"
#include "platform/base/log.h"
#include "platform/base/work_apart.h"

namespace eng {

namespace {

// A voice id is the slot index + 1 in the low byte and the slot's generation above it, so an
// id kept after its voice ended never matches the slot's next voice.
constexpr int kSlotBits = 8;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr std::uint32_t kGenerationMask = (1u << (32 - kSlotBits)) - 1;
constexpr int kMaxSlots = static_cast<int>(kSlotMask);

ALCdevice* as_device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* as_context(void* p) { return static_cast<ALCcontext*>(p); }

std::string hex(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(code));
    return text;
}

ALint source_state(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

OpenALAudio::OpenALAudio(int max_sources) : max_sources_(std::clamp(max_sources, 1, kMaxSlots)) {}

OpenALAudio::~OpenALAudio() { close(); }

bool OpenALAudio::open(const ClipLibrary& clips, std::string& error) {
    close();
    clips_ = &clips;

    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio device (alcOpenDevice failed)";
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        error = "cannot start an audio context (ALC error " + hex(alcGetError(device)) + ")";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    device_ = device;
    context_ = context;
    alGetError();

    // Take what the implementation gives up to the pool size; a device may offer fewer.
    for (int i = 0; i < max_sources_; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        // Sounds are not placed in space: keep every source at the listener.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        slots_.push_back(Slot{source});
    }
    to_switch_.reserve(slots_.size());  // a pause or resume then allocates nothing
    if (slots_.empty()) {
        error = "audio device offers no sources";
        close();
        return false;
    }
    std::vector<std::string> names = clips.names();
    buffers_.reserve(names.size());
    for (const std::string& name : names) buffers_[name];  // the map never grows in play
    // Said without building a string, as often as a clip is played before its file is here.
    not_yet_.error = "its file is not downloaded yet";
    last_error_.reserve(128);
    wait_for_files();
#ifndef __EMSCRIPTEN__
    stop_ahead_ = false;
    ahead_ = std::thread(&OpenALAudio::decode_ahead, this, std::move(names));
#endif
    return true;
}

// Each clip under its file, for prepare_one_arrived_clip once no thread decodes ahead.
void OpenALAudio::wait_for_files() {
    waiting_.clear();
    for (const auto& [clip, entry] : buffers_) {
        const std::string* file = clips_->file(clip);
        if (!file) continue;
        auto w = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& x) { return *x.file == *file; });
        if (w == waiting_.end()) w = waiting_.insert(waiting_.end(), Waiting{file, {}});
        w->clips.push_back(&clip);
    }
}

// Off the game thread: reads and decodes, never calls OpenAL (its error state is shared).
// A clip that does not read or decode is left for its first play, which says why.
void OpenALAudio::decode_ahead(std::vector<std::string> clips) {
    for (const std::string& clip : clips) {
        if (stop_ahead_) return;
        std::string ogg, why;
        if (clips_->read(clip, ogg, why) != ClipLibrary::Read::ok) continue;
        Pcm pcm;
        if (!decode_ogg_memory(reinterpret_cast<const unsigned char*>(ogg.data()), ogg.size(), clips_->path(clip), pcm, why) ||
            pcm.samples.empty())
            continue;
        const std::lock_guard lock(decoding_);
        Buffer& entry = buffers_.find(clip)->second;
        if (!entry.taken) entry.decoded = std::move(pcm), entry.ready = true;
    }
}

void OpenALAudio::close() {
    if (ahead_.joinable()) {
        stop_ahead_ = true;
        ahead_.join();
    }
    if (context_) {
        for (Slot& slot : slots_) {
            alSourceStop(slot.source);
            alSourcei(slot.source, AL_BUFFER, 0);
            alDeleteSources(1, &slot.source);
        }
        for (auto& entry : buffers_)
            if (entry.second.buffer) alDeleteBuffers(1, &entry.second.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(as_context(context_));
    }
    if (device_) alcCloseDevice(as_device(device_));
    slots_.clear();
    waiting_.clear();  // it points into buffers_
    buffers_.clear();
    device_ = nullptr;
    context_ = nullptr;
    paused_ = false;
}

VoiceId OpenALAudio::id_of(int index) const {
    return (slots_[static_cast<std::size_t>(index)].generation << kSlotBits) |
           static_cast<std::uint32_t>(index + 1);
}

const OpenALAudio::Slot* OpenALAudio::resolve(VoiceId id) const {
    const std::uint32_t index = id & kSlotMask;
    if (index == 0 || index > slots_.size()) return nullptr;
    const Slot& slot = slots_[index - 1];
    if (!slot.busy || slot.generation != (id >> kSlotBits)) return nullptr;
    return &slot;
}

OpenALAudio::Slot* OpenALAudio::resolve(VoiceId id) {
    return const_cast<Slot*>(static_cast<const OpenALAudio&>(*this).resolve(id));
}

bool OpenALAudio::finished(const Slot& slot) const {
    // A voice started while paused waits in AL_INITIAL for pause_all(false).
    return source_state(slot.source) == AL_STOPPED;
}

void OpenALAudio::release(Slot& slot) {
    alSourceRewind(slot.source);  // stops it and returns it to AL_INITIAL
    alSourcei(slot.source, AL_BUFFER, 0);
    slot.busy = false;
    slot.loop = false;
    slot.generation = (slot.generation + 1) & kGenerationMask;
    if (slot.generation == 0) slot.generation = 1;
}

const OpenALAudio::Buffer& OpenALAudio::buffer_for(const std::string& clip) {
    Buffer* found = nullptr;
    Pcm pcm;
    {
        const std::lock_guard lock(decoding_);
        auto it = buffers_.find(clip);
        if (it == buffers_.end()) it = buffers_.emplace(clip, Buffer{}).first;  // added to the library since open()
        found = &it->second;
        if (found->buffer || !found->error.empty()) return *found;  // made, or left out, before
        found->taken = true;  // the thread ahead leaves it alone from here on
        if (found->ready) pcm = std::move(found->decoded), found->decoded = {}, found->ready = false;
    }
    Buffer& entry = *found;
    if (!pcm.samples.empty()) return upload(clip, entry, pcm);

    // A clip whose file has not arrived yet (the browser fetches them as the game plays) is
    // not an error and not remembered: the next play asks again.
    if (clips_->on_its_way(clip)) return not_yet_;
    std::string ogg, why;
    const ClipLibrary::Read read = clips_->read(clip, ogg, why);
    if (read == ClipLibrary::Read::missing) return not_yet_;
    // Said once per clip (the entry is kept): the game plays on without the sound.
    const auto left_out = [&]() -> const Buffer& {
        log().error("sound \"" + clip + "\": " + entry.error + "; it is left out");
        return entry;
    };
    if (read == ClipLibrary::Read::failed) {
        entry.error = why;
        return left_out();
    }
    std::string error;
    if (!decode_ogg_memory(reinterpret_cast<const unsigned char*>(ogg.data()), ogg.size(), clips_->path(clip), pcm,
                           error)) {
        entry.error = error;
        return left_out();
    }
    if (pcm.samples.empty()) {
        entry.error = clips_->path(clip) + ": no audio in the file";
        return left_out();
    }
    return upload(clip, entry, pcm);
}

const OpenALAudio::Buffer& OpenALAudio::upload(const std::string& clip, Buffer& entry, const Pcm& pcm) {
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 pcm.samples.data(), static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)),
                 pcm.sample_rate);
    if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
        if (buffer) alDeleteBuffers(1, &buffer);
        entry.error = clips_->path(clip) + ": OpenAL refused the sound data (AL error " +
                      hex(err) + ")";
        log().error("sound \"" + clip + "\": " + entry.error + "; it is left out");
        return entry;
    }
    entry.buffer = buffer;
    return entry;
}

VoiceId OpenALAudio::play(const std::string& clip, bool loop, float volume) {
    if (!context_ || !clips_ || !clips_->has(clip)) return 0;
    const Buffer& buffer = buffer_for(clip);
    if (!buffer.buffer) {
        last_error_ = buffer.error;
        return 0;
    }

    int index = -1;
    for (int i = 0; i < source_count() && index < 0; ++i) {
        Slot& slot = slots_[static_cast<std::size_t>(i)];
        if (!slot.busy) index = i;
        else if (finished(slot)) {
            release(slot);
            index = i;
        }
    }
    if (index < 0) {
        // Steal the oldest one-shot; loops are the music and ambience, never cut off.
        for (int i = 0; i < source_count(); ++i) {
            const Slot& slot = slots_[static_cast<std::size_t>(i)];
            if (!slot.loop && (index < 0 || slot.started < slots_[static_cast<std::size_t>(index)].started))
                index = i;
        }
        if (index < 0) {
            last_error_ = "every source is playing a loop; \"" + clip + "\" not played";
            return 0;
        }
        release(slots_[static_cast<std::size_t>(index)]);
    }

    Slot& slot = slots_[static_cast<std::size_t>(index)];
    alGetError();
    alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(buffer.buffer));
    alSourcei(slot.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(slot.source, AL_GAIN, clamp_volume(volume));
    if (!paused_) alSourcePlay(slot.source);
    if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
        release(slot);
        last_error_ = "\"" + clip + "\" did not start (AL error " + hex(err) + ")";
        return 0;
    }
    slot.busy = true;
    slot.loop = loop;
    slot.started = ++play_count_;
    return id_of(index);
}

void OpenALAudio::prepare_arrived_clips() {
    if (!context_ || ahead_.joinable()) return;  // the thread ahead is at it
    for (auto& [clip, entry] : buffers_)
        if (!entry.buffer && entry.error.empty()) buffer_for(clip);
}

void OpenALAudio::prepare_one_arrived_clip() {
    if (!context_ || ahead_.joinable()) return;
    const WorkApart apart;
    for (std::size_t i = 0; i < waiting_.size();) {
        Waiting& w = waiting_[i];
        // Clips made ready since (by a scene's load or a play) drop out.
        while (!w.clips.empty()) {
            const Buffer& entry = buffers_.find(*w.clips.back())->second;
            if (!entry.buffer && entry.error.empty()) break;
            w.clips.pop_back();
        }
        if (w.clips.empty()) {
            waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!file_there(*w.file)) {
            ++i;
            continue;
        }
        const std::string& clip = *w.clips.back();
        w.clips.pop_back();
        buffer_for(clip);
        return;
    }
}

void OpenALAudio::stop(VoiceId id) {
    if (Slot* slot = resolve(id)) release(*slot);
}

bool OpenALAudio::playing(VoiceId id) const {
    const Slot* slot = resolve(id);
    return slot && !finished(*slot);
}

void OpenALAudio::set_volume(VoiceId id, float volume) {
    if (const Slot* slot = resolve(id)) alSourcef(slot->source, AL_GAIN, clamp_volume(volume));
}

void OpenALAudio::pause_all(bool paused) {
    if (!context_ || paused == paused_) return;
    paused_ = paused;
    std::vector<ALuint>& sources = to_switch_;
    sources.clear();
    for (const Slot& slot : slots_) {
        if (!slot.busy) continue;
        const ALint state = source_state(slot.source);
        if (paused ? state == AL_PLAYING : (state == AL_PAUSED || state == AL_INITIAL))
            sources.push_back(slot.source);
    }
    if (sources.empty()) return;
#ifdef __EMSCRIPTEN__
    // Emscripten's (3.1.6) alSourcePausev/alSourcePlayv hand source ids to code that wants
    // source objects and silently do nothing, so go one source at a time there.
    for (ALuint source : sources) {
        if (paused)
            alSourcePause(source);
        else
            alSourcePlay(source);
    }
#else
    // The vector calls change every source in the same mix, so nothing resumes out of step.
    if (paused)
        alSourcePausev(static_cast<ALsizei>(sources.size()), sources.data());
    else
        alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
#endif
}

void OpenALAudio::update(float) {
    for (Slot& slot : slots_)
        if (slot.busy && finished(slot)) release(slot);
}

int OpenALAudio::busy_count() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(),
                                          [](const Slot& s) { return s.busy; }));
}

std::uint32_t OpenALAudio::source_of(VoiceId id) const {
    const Slot* slot = resolve(id);
    return slot ? slot->source : 0;
}

}  // namespace eng
