// OGG Vorbis to 16-bit PCM by the reference library, libvorbisfile, made for files from
// anywhere: Debian's on the desktop, compiled from Debian's source in the browser build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Pcm {
    std::vector<std::int16_t> samples;  // interleaved
    int channels = 0;
    int sample_rate = 0;
    float seconds() const {
        return channels > 0 && sample_rate > 0
                   ? static_cast<float>(samples.size() / channels) / static_cast<float>(sample_rate)
                   : 0.0f;
    }
};

// Decodes a whole file. On failure returns false and sets error, naming the file.
bool decode_ogg_file(const std::string& path, Pcm& out, std::string& error);
// Decodes a whole OGG held in memory; name only labels the error.
bool decode_ogg_memory(const unsigned char* data, std::size_t size, const std::string& name,
                       Pcm& out, std::string& error);

}  // namespace eng
