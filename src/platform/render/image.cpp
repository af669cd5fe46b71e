#include "platform/render/image.h"

#include <climits>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO  // files are read through our own path so errors name the file
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <memory>

namespace eng {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::uint8_t chunk[64 * 1024];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    if (std::ferror(f.get())) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace

bool decode_png(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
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

bool load_png(const std::string& path, Image& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!read_whole_file(path, bytes, error)) return false;
    if (!decode_png(bytes.data(), bytes.size(), out, error)) {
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
    // Write beside the target and rename, so a failed write never leaves half a PNG behind.
    const std::string tmp = path + ".tmp";
    if (!stbi_write_png(tmp.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        std::remove(tmp.c_str());
        error = "cannot write " + path;
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
