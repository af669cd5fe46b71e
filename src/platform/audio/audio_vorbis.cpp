#include "platform/audio/audio_vorbis.h"

#include <climits>
#include <cstdlib>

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
}

bool decode_ogg_memory(const unsigned char* data, std::size_t size, const std::string& name,
                       Pcm& out, std::string& error) {
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        error = name + ": " + (size == 0 ? "empty file" : "file too large");
        return false;
    }
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames =
        stb_vorbis_decode_memory(data, static_cast<int>(size), &channels, &rate, &pcm);
    if (frames < 0 || !pcm) {
        std::free(pcm);
        error = name + ": not a readable OGG Vorbis file";
        return false;
    }
    if (channels < 1 || channels > 2 || rate <= 0) {
        std::free(pcm);
        error = name + ": " + std::to_string(channels) + " channels; only mono and stereo play";
        return false;
    }
    out.channels = channels;
    out.sample_rate = rate;
    out.samples.assign(pcm, pcm + static_cast<std::size_t>(frames) * channels);
    std::free(pcm);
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
