#include "platform/audio/audio_vorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/base/file_io.h"

namespace eng {

namespace {

// The reference decoder (libvorbisfile) is made for streams from anywhere; what stays ours is
// the bound on what one clip may cost: its file, its length and the rates a voice plays.
constexpr std::size_t kMaxOggBytes = 16 << 20;  // minutes of music; our clips are kilobytes
constexpr int kMaxSeconds = 120;                // the longest clip, the music, is 20 s
constexpr long kMaxSampleRate = 48000;          // so a clip decodes to at most 22 MB

// The clip's bytes as libvorbisfile reads them: from memory, front to back. Not seekable: a
// seekable open bisects the file for chained links, whose error paths leak (libvorbisfile
// 1.3.7); read through, a link after the first is checked as it comes (read_samples).
struct MemorySource {
    const unsigned char* data;
    std::size_t size, at;
};

std::size_t read_source(void* into, std::size_t size, std::size_t count, void* source) {
    auto& m = *static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    const std::size_t n = std::min(count, (m.size - m.at) / size);
    std::memcpy(into, m.data + m.at, n * size);
    m.at += n * size;
    return n;
}

struct Stream {
    OggVorbis_File file{};
    bool open = false;
    ~Stream() {
        if (open) ov_clear(&file);
    }
};

bool playable(const vorbis_info* info) {
    return info && info->channels >= 1 && info->channels <= 2 && info->rate >= 1 && info->rate <= kMaxSampleRate;
}

// Reads every sample; false with `why` set when the stream breaks, grows too long or changes its
// channels or rate between links (one clip is one sound).
bool read_samples(OggVorbis_File& file, int channels, long rate, std::vector<std::int16_t>& samples,
                  std::string& why) {
    const std::size_t most = static_cast<std::size_t>(kMaxSeconds) * static_cast<std::size_t>(rate) *
                             static_cast<std::size_t>(channels);
    char block[8192];
    for (;;) {
        int link = 0;
        const long n = ov_read(&file, block, sizeof block, /*bigendianp=*/0, /*word=*/2, /*sgned=*/1, &link);
        if (n == 0) return true;
        if (n == OV_HOLE) continue;  // a gap in the data: the samples after it still play
        if (n < 0) {
            why = "an audio packet is broken";
            return false;
        }
        const vorbis_info* now = ov_info(&file, link);
        if (!now || now->channels != channels || now->rate != rate) {
            why = "its links differ in channels or rate";
            return false;
        }
        const std::size_t count = static_cast<std::size_t>(n) / 2;
        if (samples.size() + count > most) {
            why = "longer than " + std::to_string(kMaxSeconds) + " s";
            return false;
        }
        const std::size_t at = samples.size();
        samples.resize(at + count);
        std::memcpy(samples.data() + at, block, count * 2);
    }
}

}  // namespace

bool decode_ogg_memory(const unsigned char* data, std::size_t size, const std::string& name,
                       Pcm& out, std::string& error) {
    if (size == 0 || size > kMaxOggBytes) {
        error = name + ": " + (size == 0 ? "empty file" : "file too large");
        return false;
    }
    MemorySource source{data, size, 0};
    const ov_callbacks callbacks{read_source, nullptr, nullptr, nullptr};
    Stream stream;
    if (const int why = ov_open_callbacks(&source, &stream.file, nullptr, 0, callbacks); why != 0) {
        error = name + (why == OV_ENOTVORBIS    ? ": not an OGG Vorbis file"
                        : why == OV_EBADHEADER ? ": header: a Vorbis header is broken"
                                               : ": not a readable OGG Vorbis file");
        return false;
    }
    stream.open = true;
    const vorbis_info* info = ov_info(&stream.file, 0);
    if (!playable(info)) {
        error = name + ": header: " + (info ? std::to_string(info->channels) + " channels at " +
                                                  std::to_string(info->rate) + " Hz"
                                            : std::string("no stream information")) +
                "; only mono and stereo up to " + std::to_string(kMaxSampleRate) + " Hz play";
        return false;
    }
    std::vector<std::int16_t> samples;
    std::string why;
    const int channels = info->channels;
    const long rate = info->rate;  // `info` is the next link's once one begins
    if (!read_samples(stream.file, channels, rate, samples, why)) {
        error = name + ": " + why;
        return false;
    }
    out.channels = channels;
    out.sample_rate = static_cast<int>(rate);
    out.samples = std::move(samples);
    return true;
}

bool decode_ogg_file(const std::string& path, Pcm& out, std::string& error) {
    std::string bytes;
    if (const FileRead r = read_file(path, kMaxOggBytes, bytes); !r.ok()) {
        error = r.error;
        return false;
    }
    return decode_ogg_memory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), path, out, error);
}

}  // namespace eng
