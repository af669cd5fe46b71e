#include "platform/audio/audio_vorbis.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/base/file_io.h"

// stb_vorbis is third-party C; its warnings are not ours to fix.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wall"
#pragma clang diagnostic ignored "-Wextra"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_VORBIS_NO_PUSHDATA_API  // we only ever decode whole clips
#define STB_VORBIS_NO_STDIO         // files are read by us, so errors can name them
#include <stb_vorbis.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {

namespace {
constexpr std::size_t kMaxOggBytes = 16 << 20;  // minutes of music; our clips are kilobytes
constexpr int kMaxSeconds = 600;               // of sound decoded from one clip
// stb_vorbis allocates from one buffer of ours, never on its own: a stream's set-up can then
// neither leak (its error paths forget temporary blocks) nor ask for gigabytes (a few bytes
// can declare 256 codebooks of 16 million entries). Our clips need well under a megabyte.
constexpr int kFirstDecoderBytes = 256 << 10, kMaxDecoderBytes = 16 << 20;

struct Closer {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};
using Decoder = std::unique_ptr<stb_vorbis, Closer>;

// Opens the stream in a buffer that grows (to kMaxDecoderBytes) while it is too small.
Decoder open_stream(const unsigned char* data, int size, std::vector<char>& memory, int& error) {
    for (int bytes = kFirstDecoderBytes;; bytes *= 4) {
        memory.assign(static_cast<std::size_t>(bytes), 0);
        const stb_vorbis_alloc alloc{memory.data(), bytes};
        error = VORBIS__no_error;
        Decoder v(stb_vorbis_open_memory(data, size, &error, &alloc));
        if (v || error != VORBIS_outofmem || bytes >= kMaxDecoderBytes) return v;
    }
}
}  // namespace

bool decode_ogg_memory(const unsigned char* data, std::size_t size, const std::string& name,
                       Pcm& out, std::string& error) {
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        error = name + ": " + (size == 0 ? "empty file" : "file too large");
        return false;
    }
    std::vector<char> memory;
    int why = 0;
    const Decoder v = open_stream(data, static_cast<int>(size), memory, why);
    if (!v) {
        error = name + (why == VORBIS_outofmem ? ": OGG Vorbis set-up larger than we decode"
                                               : ": not a readable OGG Vorbis file");
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v.get());
    if (info.channels < 1 || info.channels > 2 || info.sample_rate < 1 || info.sample_rate > 192000) {
        error = name + ": " + std::to_string(info.channels) + " channels at " + std::to_string(info.sample_rate) +
                " Hz; only mono and stereo play";
        return false;
    }
    const std::size_t most = static_cast<std::size_t>(kMaxSeconds) * info.sample_rate * info.channels;
    std::vector<std::int16_t> samples;
    short frame[4096];
    for (;;) {
        const int n = stb_vorbis_get_samples_short_interleaved(v.get(), info.channels, frame, 4096);
        if (n <= 0) break;
        samples.insert(samples.end(), frame, frame + static_cast<std::size_t>(n) * info.channels);
        if (samples.size() > most) {
            error = name + ": longer than " + std::to_string(kMaxSeconds) + " s";
            return false;
        }
    }
    if (samples.empty() && stb_vorbis_get_error(v.get()) != VORBIS__no_error) {
        error = name + ": not a readable OGG Vorbis file";
        return false;
    }
    out.channels = info.channels;
    out.sample_rate = static_cast<int>(info.sample_rate);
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
