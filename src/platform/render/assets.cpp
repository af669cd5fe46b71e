#include "platform/render/assets.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/base/file_io.h"
#include "platform/render/image.h"

#ifndef TOYTRAIN_CONTENT_DIR
#define TOYTRAIN_CONTENT_DIR "content"
#endif

namespace eng {

int Atlas::find(std::string_view frame) const {
    auto it = index_.find(frame);
    return it == index_.end() ? -1 : it->second;
}

void Atlas::mark_opaque_frames(const Image& image) {
    const bool matches = image.valid() && image.width == image_width && image.height == image_height;
    for (AtlasFrame& f : frames) {
        f.opaque = matches && f.w > 0 && f.h > 0;
        const int x0 = std::max(0, f.x - 1), x1 = std::min(image.width, f.x + f.w + 1);
        const int y0 = std::max(0, f.y - 1), y1 = std::min(image.height, f.y + f.h + 1);
        for (int y = y0; y < y1 && f.opaque; ++y) {
            const std::uint8_t* row = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)) * 4];
            for (int x = x0; x < x1; ++x)
                if (row[static_cast<std::size_t>(x) * 4 + 3] != 255) {
                    f.opaque = false;
                    break;
                }
        }
    }
}

namespace {

using nlohmann::json;

constexpr std::size_t kMaxAtlasBytes = 1 << 20;
constexpr int kMaxImageSide = 8192;  // what stb_image is allowed to decode, too

struct AtlasError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The image's width and height from its PNG header, without decoding it.
bool png_size(const std::string& path, int& w, int& h) {
    std::string head;
    if (!read_file(path, kMaxPngBytes, head).ok() || head.size() < 24) return false;
    if (head.compare(1, 3, "PNG") != 0) return false;
    auto be32 = [&](int at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(head[static_cast<std::size_t>(at + i)]);
        return v;
    };
    const std::uint32_t width = be32(16), height = be32(20);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

const json& at(const json& j, const char* key, const std::string& where) {
    if (!j.is_object() || !j.contains(key)) throw AtlasError(where + key + ": missing");
    return j[key];
}

std::string shortest(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

double number(const json& j, const std::string& field, double lo, double hi) {
    if (!j.is_number()) throw AtlasError(field + ": expected a number");
    const double v = j.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        throw AtlasError(field + ": must be " + shortest(lo) + " to " + shortest(hi));
    return v;
}

int pixels(const json& j, const std::string& field, int image_side) {
    if (!j.is_number_integer()) throw AtlasError(field + ": expected a whole number of pixels");
    const double v = number(j, field, 0, image_side);
    return static_cast<int>(v);
}

}  // namespace

bool load_atlas_file(const std::string& json_path, Atlas& out, std::string& error) {
    std::string text;
    if (const FileRead r = read_file(json_path, kMaxAtlasBytes, text); !r.ok()) {
        error = r.error;
        return false;
    }
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {  // syntax, and numbers no double holds (1e400)
        error = json_path + ": broken JSON: " + e.what();
        return false;
    }
    if (!j.is_object()) {
        error = json_path + ": not a JSON object";
        return false;
    }
    try {
        const json& image = at(j, "image", "");
        if (!image.is_string() || image.get<std::string>().empty() ||
            image.get<std::string>().find('/') != std::string::npos)
            throw AtlasError("image: expected a file name beside the atlas");
        const std::string dir = json_path.substr(0, json_path.find_last_of('/') + 1);
        out.image_path = dir + image.get<std::string>();
        if (!png_size(out.image_path, out.image_width, out.image_height))
            throw AtlasError("image: cannot read " + out.image_path + " (a PNG of at most 8192x8192)");
        if (j.contains("pixels_per_unit")) out.pixels_per_unit = float(number(j["pixels_per_unit"], "pixels_per_unit", 1, 100000));
        if (j.contains("repeat")) {
            if (!j["repeat"].is_boolean()) throw AtlasError("repeat: expected true or false");
            out.repeat = j["repeat"].get<bool>();
        }
        const json& frames = at(j, "frames", "");
        if (!frames.is_object()) throw AtlasError("frames: expected an object of frames");
        for (auto& [name, f] : frames.items()) {
            const std::string where = "frames." + name + ".";
            AtlasFrame frame;
            frame.name = name;
            // In pixels inside the image: the sums cannot overflow and every texel read is real.
            frame.x = pixels(at(f, "x", where), where + "x", out.image_width);
            frame.y = pixels(at(f, "y", where), where + "y", out.image_height);
            frame.w = pixels(at(f, "w", where), where + "w", out.image_width - frame.x);
            frame.h = pixels(at(f, "h", where), where + "h", out.image_height - frame.y);
            if (frame.w == 0 || frame.h == 0) throw AtlasError(where + "w, h: must not be 0");
            if (f.contains("pivot")) {
                const json& p = f["pivot"];
                if (!p.is_array() || p.size() != 2) throw AtlasError(where + "pivot: expected [x, y]");
                frame.pivot = {float(number(p[0], where + "pivot", -100, 100)), float(number(p[1], where + "pivot", -100, 100))};
            }
            if (f.contains("border")) {
                const json& b = f["border"];
                if (!b.is_array() || b.size() != 4) throw AtlasError(where + "border: expected [left, bottom, right, top]");
                for (std::size_t i = 0; i < 4; ++i)
                    frame.border[i] = float(number(b[i], where + "border", 0, kMaxImageSide));
            }
            out.index_[name] = static_cast<int>(out.frames.size());
            out.frames.push_back(std::move(frame));
        }
    } catch (const AtlasError& e) {
        error = json_path + ": " + e.what();
        return false;
    }
    return true;
}

Assets::Assets(std::string content_dir) : content_dir_(std::move(content_dir)) {}

std::string Assets::default_content_dir() {
    if (const char* env = std::getenv("TOYTRAIN_CONTENT"); env && *env) return env;
    return TOYTRAIN_CONTENT_DIR;
}

Atlas* Assets::atlas(const std::string& name, std::string* error) {
    if (auto it = by_name_.find(name); it != by_name_.end()) return it->second;
    auto atlas = std::make_unique<Atlas>();
    atlas->name = name;
    std::string why;
    if (!load_atlas_file(path("atlases/" + name + ".json"), *atlas, why)) {
        if (error) *error = why;
        return nullptr;
    }
    if (texture_loader_) atlas->texture = texture_loader_(*atlas);
    Atlas* raw = atlas.get();
    atlases_.push_back(std::move(atlas));
    by_name_[name] = raw;
    return raw;
}

void Assets::set_texture_loader(TextureLoader loader) {
    texture_loader_ = std::move(loader);
    if (!texture_loader_) return;
    for (auto& a : atlases_)
        if (a->texture == 0) a->texture = texture_loader_(*a);
}

}  // namespace eng
