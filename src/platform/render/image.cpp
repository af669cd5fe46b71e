/*
 * Turns PNG bytes into RGBA8 images and images back into PNG bytes with the stb libraries, whose
 * code is compiled into this unit through the two IMPLEMENTATION macros. Loading reads the file
 * under a size limit and passes its bytes to the same decoder that serves bytes already in memory.
 * Writing encodes into a string first and leaves the disk to the atomic file writer. Pixels keep
 * straight alpha until premultiply changes them in place.
 */
#include "platform/render/image.h"

#include <climits>
#include <cstring>

#include "platform/base/file_io.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO  // files are read through our own path so errors name the file
// stb compares each side with this while it reads the header, so an oversized picture is refused
// before its pixels are unpacked.
#define STBI_MAX_DIMENSIONS eng::kMaxPngSide
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image.h>
#include <stb_image_write.h>

#include <memory>

namespace eng {

bool decode_png(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    // stb takes the length as an int, so a larger size would be cut short by the cast below.
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        error = size == 0 ? "empty PNG data" : "PNG data too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4), stbi_image_free);
    if (!pixels) {
        error = std::string("not a readable PNG: ") + stbi_failure_reason();
        return false;
    }
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    out = std::move(img);
    return true;
}

void premultiply(Image& image) {
    // By shifts: the same bytes as (c * a + 127) / 255 for every c and a (checked over all
    // 65536 pairs), without the divide.
    const auto times_alpha = [](unsigned c, unsigned a) {
        // For c = 255 and a = 255, t is 65153, t >> 8 is 254, and 65407 >> 8 gives 255, so an
        // opaque pixel keeps its colour.
        const unsigned t = c * a + 128;
        return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
    };
    std::uint8_t* p = image.rgba.data();
    // The bound i + 3 leaves an incomplete last pixel alone and skips an empty buffer.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned a = p[i + 3];
        p[i + 0] = times_alpha(p[i + 0], a);
        p[i + 1] = times_alpha(p[i + 1], a);
        p[i + 2] = times_alpha(p[i + 2], a);
    }
}

bool load_png(const std::string& path, Image& out, std::string& error) {
    std::string bytes;
    if (const FileRead r = read_file(path, kMaxPngBytes, bytes); !r.ok()) {
        error = r.error;
        return false;
    }
    if (!decode_png(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool write_png(const std::string& path, const Image& image, std::string& error) {
    if (!image.valid()) {
        error = "cannot write " + path + ": image has no pixels or a wrong buffer size";
        return false;
    }
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot write " + path + ": PNG encoding failed";
        return false;
    }
    return write_file_atomically(path, png, error);
}

}  // namespace eng
