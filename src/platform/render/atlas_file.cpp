#include "platform/render/atlas_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "platform/base/file_io.h"
#include "platform/render/json_fields.h"

namespace eng {

using namespace json_fields;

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

bool png_size(const std::string& path, int& w, int& h) {
    std::string head;
    if (!read_file_start(path, kMaxPngBytes, 24, head).ok() || head.size() < 24) return false;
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

namespace {

constexpr std::size_t kMaxAtlasBytes = 1 << 20;

int pixels(const json& j, const std::string& field, int image_side) {
    if (!j.is_number_integer()) throw FieldError(field + ": expected a whole number of pixels");
    const double v = number(j, field, 0, image_side);
    return static_cast<int>(v);
}

// In pixels inside the image: the sums cannot overflow and every texel read is real.
AtlasFrame read_frame(const std::string& name, const json& f, int image_width, int image_height) {
    const std::string where = "frames." + name + ".";
    AtlasFrame frame;
    frame.name = name;
    frame.x = pixels(at(f, "x", where), where + "x", image_width);
    frame.y = pixels(at(f, "y", where), where + "y", image_height);
    frame.w = pixels(at(f, "w", where), where + "w", image_width - frame.x);
    frame.h = pixels(at(f, "h", where), where + "h", image_height - frame.y);
    if (frame.w == 0 || frame.h == 0) throw FieldError(where + "w, h: must not be 0");
    if (f.contains("pivot")) {
        const json& p = f["pivot"];
        if (!p.is_array() || p.size() != 2) throw FieldError(where + "pivot: expected [x, y]");
        frame.pivot = {float(number(p[0], where + "pivot", -100, 100)), float(number(p[1], where + "pivot", -100, 100))};
    }
    if (f.contains("border")) {
        const json& b = f["border"];
        if (!b.is_array() || b.size() != 4) throw FieldError(where + "border: expected [left, bottom, right, top]");
        for (std::size_t i = 0; i < 4; ++i) frame.border[i] = float(number(b[i], where + "border", 0, kMaxImageSide));
    }
    return frame;
}

}  // namespace

// Split from load_atlas_file only to reach the atlas's private frame index.
struct AtlasFileReader {
    static void read(const json& j, const std::string& json_path, Atlas& out) {
        const json& image = at(j, "image", "");
        if (!is_file_name(image)) throw FieldError("image: expected a file name beside the atlas");
        const std::string dir = json_path.substr(0, json_path.find_last_of('/') + 1);
        out.image_path = dir + image.get<std::string>();
        // A size already given (the packed index's, by Assets::atlas) stands in for a PNG that
        // is not shipped: the browser gets the pages only.
        std::error_code absent;
        const bool size_given = out.image_width > 0 && out.image_height > 0 && !std::filesystem::exists(out.image_path, absent);
        if (!size_given && !png_size(out.image_path, out.image_width, out.image_height))
            throw FieldError("image: cannot read " + out.image_path + " (a PNG of at most 8192x8192)");
        if (j.contains("pixels_per_unit")) out.pixels_per_unit = float(number(j["pixels_per_unit"], "pixels_per_unit", 1, 100000));
        if (j.contains("repeat")) {
            if (!j["repeat"].is_boolean()) throw FieldError("repeat: expected true or false");
            out.repeat = j["repeat"].get<bool>();
        }
        const json& frames = at(j, "frames", "");
        if (!frames.is_object()) throw FieldError("frames: expected an object of frames");
        for (auto& [name, f] : frames.items()) {
            AtlasFrame frame = read_frame(name, f, out.image_width, out.image_height);
            out.index_[name] = static_cast<int>(out.frames.size());
            out.frames.push_back(std::move(frame));
        }
    }
};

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
        AtlasFileReader::read(j, json_path, out);
    } catch (const FieldError& e) {
        error = json_path + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace eng
