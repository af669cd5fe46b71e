#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/base/file_io.h"

#include <nlohmann/json.hpp>

namespace eng {

namespace {

using nlohmann::json;

// The DOM parser run without exceptions (the web build has none) only says "discarded"; this
// SAX pass is run on failure to recover the reason and byte offset for the error message.
class ParseErrorFinder : public nlohmann::json_sax<json> {
public:
    std::string message;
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

std::string describe_parse_error(const std::string& text) {
    ParseErrorFinder finder;
    json::sax_parse(text, &finder);
    return finder.message.empty() ? std::string("not valid JSON") : finder.message;
}

}  // namespace

bool ClipLibrary::load_manifest(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    const std::string manifest = (fs::path(dir) / "sounds.json").string();
    auto fail = [&](const std::string& why) {
        error = manifest + ": " + why;
        return false;
    };

    std::string text;
    if (const FileRead r = read_file(manifest, 1 << 20, text); !r.ok()) {
        error = r.error;
        return false;
    }

    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return fail(describe_parse_error(text));
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object())
        return fail("expected an object {\"clips\": {...}}");

    // Build aside and swap in, so a bad manifest leaves the previous clips in place.
    std::unordered_map<std::string, Clip> loaded;
    for (const auto& [name, entry] : doc["clips"].items()) {
        const std::string where = "clip \"" + name + "\": ";
        if (name.empty()) return fail("a clip has an empty name");
        if (!entry.is_object()) return fail(where + "expected an object");
        if (!entry.contains("file") || !entry["file"].is_string() ||
            entry["file"].get<std::string>().empty())
            return fail(where + "missing \"file\"");
        if (!entry.contains("seconds") || !entry["seconds"].is_number())
            return fail(where + "missing \"seconds\"");
        const double seconds = entry["seconds"].get<double>();
        if (!(seconds > 0) || !std::isfinite(seconds))
            return fail(where + "\"seconds\" must be a positive number");
        const std::string file = entry["file"].get<std::string>();
        if (file.find('/') != std::string::npos || file == "..")
            return fail(where + "\"file\" must name a file beside the manifest");
        const std::string path = (fs::path(dir) / file).string();
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (!fs::exists(status)) return fail(where + "file not found: " + path);
        if (!fs::is_regular_file(status)) return fail(where + "not a regular file: " + path);
        if (fs::file_size(path, ec) == 0 || ec) return fail(where + "empty file: " + path);
        loaded[name] = Clip{path, static_cast<float>(seconds)};
    }
    clips_ = std::move(loaded);
    return true;
}

void ClipLibrary::add(const std::string& clip, const std::string& path, float seconds) {
    clips_[clip] = Clip{path, seconds};
}

bool ClipLibrary::has(const std::string& clip) const { return clips_.count(clip) != 0; }

float ClipLibrary::seconds(const std::string& clip) const {
    auto it = clips_.find(clip);
    return it == clips_.end() ? 0.0f : it->second.seconds;
}

std::string ClipLibrary::path(const std::string& clip) const {
    auto it = clips_.find(clip);
    return it == clips_.end() ? std::string() : it->second.path;
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& entry : clips_) out.push_back(entry.first);
    std::sort(out.begin(), out.end());
    return out;
}

// --- SilentAudio ---

VoiceId SilentAudio::play(const std::string& clip, bool loop, float volume) {
    if (!clips_.has(clip)) return 0;
    // Ids only wrap after 2^32 plays, but a looping voice may still hold an old one then.
    while (next_id_ == 0 || voices_.count(next_id_)) ++next_id_;
    const VoiceId id = next_id_++;
    voices_[id] = Voice{clip, clips_.seconds(clip), loop, clamp_volume(volume)};
    return id;
}

void SilentAudio::stop(VoiceId id) { voices_.erase(id); }

bool SilentAudio::playing(VoiceId id) const { return voices_.count(id) != 0; }

void SilentAudio::set_volume(VoiceId id, float volume) {
    auto it = voices_.find(id);
    if (it != voices_.end()) it->second.volume = clamp_volume(volume);
}

float SilentAudio::volume(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? 0.0f : it->second.volume;
}

std::string SilentAudio::clip_of(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? std::string() : it->second.clip;
}

void SilentAudio::update(float dt) {
    if (!(dt > 0)) return;
    time_ += dt;
    if (paused_) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.loop) v.remaining -= dt;
        if (!v.loop && v.remaining <= 0)
            it = voices_.erase(it);
        else
            ++it;
    }
}

// --- RecordingAudio ---

VoiceId RecordingAudio::play(const std::string& clip, bool loop, float volume) {
    const VoiceId id = SilentAudio::play(clip, loop, volume);
    plays.push_back(Play{clip, loop, volume, time(), id});
    return id;
}

void RecordingAudio::stop(VoiceId id) {
    stops.push_back(Stop{clip_of(id), time(), id});
    SilentAudio::stop(id);
}

int RecordingAudio::count(const std::string& clip) const {
    return static_cast<int>(std::count_if(plays.begin(), plays.end(), [&](const Play& p) {
        return p.id != 0 && p.clip == clip;
    }));
}

}  // namespace eng
