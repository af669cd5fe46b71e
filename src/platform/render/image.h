// RGBA8 images in memory, top row first, and PNG files on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// The largest PNG file and side we read: far beyond our atlases, far below what hurts.
constexpr std::size_t kMaxPngBytes = 64 << 20;
constexpr int kMaxPngSide = 8192;

// A side a repeating texture may have (GL ES 2 repeats only those).
inline bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, straight (not premultiplied) alpha

    bool valid() const {
        return width > 0 && height > 0 &&
               rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

// Straight alpha to premultiplied, in place: c * a / 255 rounded to nearest. Filtering between
// an opaque texel and a transparent one then blends towards transparent rather than towards
// the transparent texel's (often black) colour.
void premultiply(Image& image);

// Any PNG (grey, palette, 16-bit...) comes back as 8-bit RGBA. On failure `out` is untouched.
bool load_png(const std::string& path, Image& out, std::string& error);
// Same, from bytes already in memory (packed assets, the browser's preloaded files).
bool decode_png(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);
// Written whole or not at all (see write_file_atomically): never through a link, never over
// anything but a regular file.
bool write_png(const std::string& path, const Image& image, std::string& error);

}  // namespace eng
