#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <unordered_set>

#include "platform/base/file_io.h"
#include "platform/base/log.h"

#include <nlohmann/json.hpp>

namespace eng {

namespace {

using nlohmann::json;

// The DOM parser run without exceptions (the web build has none) only says "discarded"; this
// SAX pass is run on failure to recover the reason and byte offset for the error message.
class ParseErrorFinder : public nlohmann::json_sax<json> {
public:
    std::string message;
    // Each handler returns true, which tells the parser to go on, so the pass runs until
    // parse_error stops it by returning false.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const json::exception& ex) override {
        message = ex.what();
        return false;
    }
};

// Parses the text a second time, so it is meant for the failure path only. The fixed wording
// covers a pass that ends without reporting an error.
std::string describe_parse_error(const std::string& text) {
    ParseErrorFinder finder;
    json::sax_parse(text, &finder);
    return finder.message.empty() ? std::string("not valid JSON") : finder.message;
}

}  // namespace

namespace {

constexpr std::uint64_t kMaxClipBytes = 16 << 20;  // minutes of music; our clips are kilobytes
constexpr std::size_t kMaxManifestBytes = 1 << 20;
constexpr std::size_t kMaxClips = 4096;  // the game has about a hundred

// [offset, size] of a packed clip's bytes; false when `value` is not two whole numbers in range.
bool read_range(const json& value, ClipLibrary::Range& out) {
    // A negative number or one written with a fraction, such as -1 or 3.0, is not stored as
    // unsigned and is refused here, before get() could convert it.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number_unsigned() || !value[1].is_number_unsigned())
        return false;
    out.offset = value[0].get<std::uint64_t>();
    out.size = value[1].get<std::uint64_t>();
    // The offset is compared with what is left below the maximum, since offset + size could itself
    // wrap round. Passing this is what lets range_end add the two without a check.
    return out.size > 0 && out.size <= kMaxClipBytes && out.offset <= UINT64_MAX - out.size;
}

std::uint64_t range_end(const ClipLibrary::Range& r) { return r.offset + r.size; }

}  // namespace

namespace {

struct ClipEntry {
    std::string path;
    float seconds = 0;
    ClipLibrary::Range header, bytes;
};

// One clip of the manifest, checked; the reason it cannot be played, or "" when it can.
std::string read_entry(const std::string& dir, const std::string& name, const json& entry, ClipLibrary::Files files,
                       ClipEntry& clip) {
    namespace fs = std::filesystem;
    if (name.empty()) return "a clip has an empty name";
    const std::string where = "clip \"" + name + "\": ";
    if (!entry.is_object()) return where + "expected an object";
    if (!entry.contains("file") || !entry["file"].is_string() || entry["file"].get<std::string>().empty())
        return where + "missing \"file\"";
    if (!entry.contains("seconds") || !entry["seconds"].is_number()) return where + "missing \"seconds\"";
    const double seconds = entry["seconds"].get<double>();
    if (!(seconds > 0) || !std::isfinite(seconds)) return where + "\"seconds\" must be a positive number";
    const std::string file = entry["file"].get<std::string>();
    if (file.find('/') != std::string::npos || file == "..") return where + "\"file\" must name a file beside the manifest";
    clip = ClipEntry{(fs::path(dir) / file).string(), static_cast<float>(seconds), {}, {}};
    if (entry.contains("header") && !entry.contains("bytes")) return where + "\"header\" without \"bytes\"";
    for (const char* field : {"header", "bytes"})
        if (entry.contains(field) && !read_range(entry[field], field[0] == 'h' ? clip.header : clip.bytes))
            return where + "\"" + field + "\" must be [offset, size] with a size of 1 to " + std::to_string(kMaxClipBytes) +
                   " bytes";
    if (clip.header.size + clip.bytes.size > kMaxClipBytes) return where + "larger than a clip can be";
    if (files == ClipLibrary::Files::may_follow) return {};
    std::error_code ec;
    const fs::file_status status = fs::status(clip.path, ec);
    if (!fs::exists(status)) return where + "file not found: " + clip.path;
    if (!fs::is_regular_file(status)) return where + "not a regular file: " + clip.path;
    const std::uint64_t size = fs::file_size(clip.path, ec);
    if (size == 0 || ec) return where + "empty file: " + clip.path;
    if (range_end(clip.header) > size || range_end(clip.bytes) > size) return where + "its bytes run past the end of " + clip.path;
    return {};
}

}  // namespace

bool ClipLibrary::load_manifest(const std::string& dir, std::string& error, Files files) {
    const std::string manifest = (std::filesystem::path(dir) / "sounds.json").string();
    auto fail = [&](const std::string& why) {
        error = manifest + ": " + why;
        return false;
    };

    std::string text;
    if (const FileRead r = read_file(manifest, kMaxManifestBytes, text); !r.ok()) {
        error = r.error;
        return false;
    }

    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return fail(describe_parse_error(text));
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object())
        return fail("expected an object {\"clips\": {...}}");
    if (doc["clips"].size() > kMaxClips) return fail("more than " + std::to_string(kMaxClips) + " clips");

    // Built aside and swapped in, so a bad manifest leaves the previous clips in place. A clip
    // that cannot be played is left out with one line: the game plays on without that sound.
    std::unordered_map<std::string, Clip> loaded;
    std::unordered_set<std::string> left_out;
    for (const auto& [name, entry] : doc["clips"].items()) {
        ClipEntry clip;
        if (const std::string why = read_entry(dir, name, entry, files, clip); !why.empty()) {
            log().error(manifest + ": " + why + "; that sound is left out");
            if (!name.empty()) left_out.insert(name);
        } else {
            loaded[name] = Clip{std::move(clip.path), clip.seconds, clip.header, clip.bytes};
        }
    }
    clips_ = std::move(loaded);
    left_out_ = std::move(left_out);
    return true;
}

ClipLibrary::Read ClipLibrary::read(const std::string& clip, std::string& ogg, std::string& error) const {
    auto it = clips_.find(clip);
    if (it == clips_.end()) {
        error = "no clip \"" + clip + "\"";
        return Read::failed;
    }
    const Clip& c = it->second;
    if (c.bytes.size == 0) {  // a file of its own
        const FileRead r = read_file(c.path, kMaxClipBytes, ogg);
        error = r.error;
        return r.ok() ? Read::ok : r.status == FileRead::Status::missing ? Read::missing : Read::failed;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(c.path, ec)) {
        error = c.path + ": not there";
        return Read::missing;
    }
    if (!fs::is_regular_file(c.path, ec)) {
        error = c.path + ": not a regular file";
        return Read::failed;
    }
    const std::uint64_t size = fs::file_size(c.path, ec);
    if (ec || range_end(c.header) > size || range_end(c.bytes) > size) {
        error = c.path + ": clip \"" + clip + "\" runs past the end of the file";
        return Read::failed;
    }
    ogg.resize(static_cast<std::size_t>(c.header.size + c.bytes.size));
    const auto take = [&](const Range& r, std::size_t at) {
        return r.size == 0 || read_file_range(c.path, r.offset, static_cast<std::size_t>(r.size), ogg.data() + at).ok();
    };
    if (!take(c.header, 0) || !take(c.bytes, static_cast<std::size_t>(c.header.size))) {
        error = c.path + ": cannot read clip \"" + clip + "\"";
        return Read::failed;
    }
    return Read::ok;
}

// Nothing is checked here, neither the file nor the length. The empty ranges make read() take the
// whole file.
void ClipLibrary::add(const std::string& clip, const std::string& path, float seconds) {
    clips_[clip] = Clip{path, seconds, {}, {}};
}

bool ClipLibrary::has(const std::string& clip) const { return clips_.count(clip) != 0; }

bool ClipLibrary::known(const std::string& clip) const { return has(clip) || left_out_.count(clip) != 0; }

float ClipLibrary::seconds(const std::string& clip) const {
    auto it = clips_.find(clip);
    return it == clips_.end() ? 0.0f : it->second.seconds;
}

std::string ClipLibrary::path(const std::string& clip) const {
    auto it = clips_.find(clip);
    return it == clips_.end() ? std::string() : it->second.path;
}

const std::string* ClipLibrary::file(const std::string& clip) const {
    auto it = clips_.find(clip);
    return it == clips_.end() ? nullptr : &it->second.path;
}

bool ClipLibrary::on_its_way(const std::string& clip) const {
    const std::string* f = file(clip);
    return f && !file_there(*f);
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& entry : clips_) out.push_back(entry.first);
    // The map has no order of its own, so sorting keeps the result the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// --- SilentAudio ---

// Enough slots for every voice the game plays at once (cheers, clicks, a word and the music).
constexpr std::size_t kVoiceSlots = 32;

// Keeps a reference to the library, which must outlive this object. Playing more voices than were
// reserved still works, but may move the slots, so a Voice pointer must not be held across play().
SilentAudio::SilentAudio(const ClipLibrary& clips) : clips_(clips) { voices_.reserve(kVoiceSlots); }

SilentAudio::Voice* SilentAudio::find(VoiceId id) {
    // Free slots carry id 0, so without this test a lookup of "no voice" would find one of them.
    if (id == 0) return nullptr;
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const SilentAudio::Voice* SilentAudio::find(VoiceId id) const { return const_cast<SilentAudio*>(this)->find(id); }

VoiceId SilentAudio::play(const std::string& clip, bool loop, float volume) {
    if (!clips_.has(clip)) return 0;
    // Ids only wrap after 2^32 plays, but a looping voice may still hold an old one then.
    while (next_id_ == 0 || find(next_id_)) ++next_id_;
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id == 0; });
    Voice* slot = free != voices_.end() ? &*free : &voices_.emplace_back();
    // The increment may wrap to 0; the loop above steps past it on the next play.
    slot->id = next_id_++;
    slot->clip = clip;  // into the slot's own buffer, kept from its last voice
    slot->remaining = clips_.seconds(clip);
    slot->loop = loop;
    slot->volume = clamp_volume(volume);
    return slot->id;
}

void SilentAudio::stop(VoiceId id) {
    // Clearing the id is all it takes to free the slot. An id that has already ended matches
    // nothing, so stopping twice does no harm.
    if (Voice* v = find(id)) v->id = 0;
}

bool SilentAudio::playing(VoiceId id) const { return find(id) != nullptr; }

void SilentAudio::set_volume(VoiceId id, float volume) {
    if (Voice* v = find(id)) v->volume = clamp_volume(volume);
}

float SilentAudio::volume(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->volume : 0.0f;
}

int SilentAudio::voice_count() const {
    // Slots are never removed, so the vector's size would count ended voices too.
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
}

std::string SilentAudio::clip_of(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->clip : std::string();
}

void SilentAudio::update(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative steps; one NaN
    // would spoil the clock for good.
    if (!(dt > 0)) return;
    // The clock moves on before the pause test, so it keeps running during a pause while the
    // voices' remaining time does not.
    time_ += dt;
    if (paused_) return;
    for (Voice& v : voices_) {
        if (v.id == 0 || v.loop) continue;
        // A clip of 0.42 s stepped by 0.25 has 0.17 left after the first update and ends on the
        // second.
        v.remaining -= dt;
        if (v.remaining <= 0) v.id = 0;
    }
}

// --- RecordingAudio ---

VoiceId RecordingAudio::play(const std::string& clip, bool loop, float volume) {
    const VoiceId id = SilentAudio::play(clip, loop, volume);
    // Logged even when no voice started, with id 0, so a test can see requests for unknown clips.
    plays.push_back(Play{clip, loop, volume, time(), id});
    return id;
}

void RecordingAudio::stop(VoiceId id) {
    // Logged before the stop, because clip_of can no longer name the clip once the slot is freed.
    stops.push_back(Stop{clip_of(id), time(), id});
    SilentAudio::stop(id);
}

int RecordingAudio::count(const std::string& clip) const {
    return static_cast<int>(std::count_if(plays.begin(), plays.end(), [&](const Play& p) {
        return p.id != 0 && p.clip == clip;
    }));
}

}  // namespace eng
