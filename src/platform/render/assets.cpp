#include "platform/render/assets.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#ifndef TOYTRAIN_CONTENT_DIR
#define TOYTRAIN_CONTENT_DIR "content"
#endif

namespace eng {

int Atlas::find(std::string_view frame) const {
    auto it = index_.find(std::string(frame));
    return it == index_.end() ? -1 : it->second;
}

namespace {

// Reads the width and height from a PNG's header without decoding it.
bool png_size(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    if (head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return false;
    auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    w = be32(16);
    h = be32(20);
    return w > 0 && h > 0;
}

}  // namespace

bool load_atlas_file(const std::string& json_path, Atlas& out, std::string& error) {
    std::ifstream in(json_path);
    if (!in) {
        error = json_path + ": cannot open atlas";
        return false;
    }
    nlohmann::json j;
    try {
        in >> j;
        const std::string dir = json_path.substr(0, json_path.find_last_of('/') + 1);
        out.image_path = dir + j.at("image").get<std::string>();
        out.pixels_per_unit = j.value("pixels_per_unit", 160.0f);
        out.repeat = j.value("repeat", false);
        if (out.pixels_per_unit <= 0) throw std::runtime_error("pixels_per_unit must be positive");
        for (auto& [name, f] : j.at("frames").items()) {
            AtlasFrame frame;
            frame.name = name;
            frame.x = f.at("x");
            frame.y = f.at("y");
            frame.w = f.at("w");
            frame.h = f.at("h");
            if (f.contains("pivot")) frame.pivot = {f["pivot"].at(0), f["pivot"].at(1)};
            if (f.contains("border"))
                for (int i = 0; i < 4; ++i) frame.border[i] = f["border"].at(static_cast<std::size_t>(i));
            out.index_[name] = static_cast<int>(out.frames.size());
            out.frames.push_back(std::move(frame));
        }
    } catch (const std::exception& e) {
        error = json_path + ": " + e.what();
        return false;
    }
    if (!png_size(out.image_path, out.image_width, out.image_height)) {
        error = json_path + ": cannot read image " + out.image_path;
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
