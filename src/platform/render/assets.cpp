#include "platform/render/assets.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "platform/base/file_io.h"
#include "platform/base/log.h"
#include "platform/render/image.h"
#include "platform/render/page_file.h"

#ifndef TOYTRAIN_CONTENT_DIR
#define TOYTRAIN_CONTENT_DIR "content"
#endif
#ifndef TOYTRAIN_PACKS_DIR
#define TOYTRAIN_PACKS_DIR ""
#endif

namespace eng {

TextureId Atlas::texture(const AtlasFrame& f) {
    AtlasPage& p = pages[static_cast<std::size_t>(f.page)];
    p.unseen_steps = 0;
    if (p.texture || p.failed || !owner_) return p.texture;
    return owner_->page_texture(*this, f.page);
}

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
        // A size already given (the packed index's, by Assets::atlas) stands in for a PNG that
        // is not shipped: the browser gets the pages only.
        std::error_code absent;
        const bool size_given = out.image_width > 0 && out.image_height > 0 &&
                                !std::filesystem::exists(out.image_path, absent);
        if (!size_given && !png_size(out.image_path, out.image_width, out.image_height))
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

// --- packed pages ---

struct Assets::PackedAtlas {
    int width = 0, height = 0;
    std::vector<AtlasPage> pages;
    std::unordered_map<std::string, std::pair<int, bool>> frames;  // name -> page, opaque
};

namespace {

constexpr std::size_t kMaxIndexBytes = 4 << 20;
// The pixels of one scene's pages together: what its load decodes at most (the largest scene
// shows about 37 MiB), so an index that lists more is refused before anything is decoded.
constexpr std::size_t kMaxSceneDecodedBytes = 64u << 20;

bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

int whole_number(const json& j, const std::string& field, int lo, int hi) {
    if (!j.is_number_integer()) throw AtlasError(field + ": expected a whole number");
    return static_cast<int>(number(j, field, lo, hi));
}

}  // namespace

void Assets::read_index() {
    index_read_ = true;
    if (packs_dir_.empty()) return;
    const std::string path = packs_dir_ + "/index.json";
    std::string text;
    if (const FileRead r = read_file(path, kMaxIndexBytes, text); !r.ok()) {
        // No packs at all is a build that did not pack (the PNGs serve); a broken index is an error.
        if (r.status == FileRead::Status::missing) log().info(path + ": none, atlases are read from their PNGs");
        else log().error(r.error + " (atlases are read from their PNGs)");
        return;
    }
    const json j = json::parse(text, nullptr, false);
    try {
        if (j.is_discarded() || !j.is_object()) throw AtlasError("not a JSON object");
        if (!j.contains("version") || j["version"] != 1) throw AtlasError("version: expected 1");
        const json& atlases = at(j, "atlases", "");
        if (!atlases.is_object()) throw AtlasError("atlases: expected an object");
        std::map<std::string, std::unique_ptr<PackedAtlas>> packed;
        for (auto& [name, a] : atlases.items()) {
            const std::string where = "atlases." + name + ".";
            auto p = std::make_unique<PackedAtlas>();
            p->width = whole_number(at(a, "width", where), where + "width", 1, kMaxImageSide);
            p->height = whole_number(at(a, "height", where), where + "height", 1, kMaxImageSide);
            const json& pages = at(a, "pages", where);
            if (!pages.is_array() || pages.empty()) throw AtlasError(where + "pages: expected a list of pages");
            for (const json& pg : pages) {
                AtlasPage page;
                const json& file = at(pg, "file", where + "pages[].");
                if (!file.is_string() || file.get<std::string>().empty() ||
                    file.get<std::string>().find('/') != std::string::npos)
                    throw AtlasError(where + "pages[].file: expected a file name beside the index");
                page.path = packs_dir_ + "/" + file.get<std::string>();
                page.width = whole_number(at(pg, "width", where + "pages[]."), where + "pages[].width", 1, p->width);
                page.height = whole_number(at(pg, "height", where + "pages[]."), where + "pages[].height", 1, p->height);
                const json& repeat = at(pg, "repeat", where + "pages[].");
                if (!repeat.is_boolean()) throw AtlasError(where + "pages[].repeat: expected true or false");
                page.repeat = repeat.get<bool>();
                // A wrapped page scales atlas coordinates by a power of two; anything else
                // would sample other texels.
                const bool same = page.width == p->width && page.height == p->height;
                if (!same && !(page.repeat && is_power_of_two(page.width) && is_power_of_two(page.height) &&
                               p->width % page.width == 0 && p->height % page.height == 0))
                    throw AtlasError(where + "pages[].width, height: a smaller page must wrap and divide the atlas by powers of two");
                p->pages.push_back(std::move(page));
            }
            const json& frames = at(a, "frames", where);
            if (!frames.is_object()) throw AtlasError(where + "frames: expected an object");
            for (auto& [frame, v] : frames.items()) {
                if (!v.is_array() || v.size() != 2 || !v[1].is_boolean())
                    throw AtlasError(where + "frames." + frame + ": expected [page, opaque]");
                const int page = whole_number(v[0], where + "frames." + frame, 0, static_cast<int>(p->pages.size()) - 1);
                p->frames[frame] = {page, v[1].get<bool>()};
            }
            packed[name] = std::move(p);
        }
        for (auto [key, mark] : {std::pair{"on_draw", &AtlasPage::on_draw}, std::pair{"in_passing", &AtlasPage::in_passing}}) {
            if (!j.contains(key)) continue;
            const json& list = j[key];
            if (!list.is_array()) throw AtlasError(std::string(key) + ": expected a list of page files");
            for (const json& f : list) {
                bool found = false;
                for (auto& [name, a] : packed)
                    for (AtlasPage& page : a->pages)
                        if (f.is_string() && page.path == packs_dir_ + "/" + f.get<std::string>()) page.*mark = found = true;
                if (!found) throw AtlasError(std::string(key) + ": " + f.dump() + " is no page of the index");
            }
        }
        const json& scenes = at(j, "scenes", "");
        if (!scenes.is_object()) throw AtlasError("scenes: expected an object");
        std::map<int, std::vector<std::pair<std::string, int>>> scene_pages;
        for (auto& [scene, files] : scenes.items()) {
            if (scene.empty() || scene.size() > 4 || scene.find_first_not_of("0123456789") != std::string::npos)
                throw AtlasError("scenes." + scene + ": expected a build index");
            if (!files.is_array()) throw AtlasError("scenes." + scene + ": expected a list of page files");
            auto& list = scene_pages[std::stoi(scene)];
            std::size_t decoded = 0;
            for (const json& f : files) {
                bool found = false;
                for (auto& [name, a] : packed)
                    for (std::size_t k = 0; k < a->pages.size() && !found; ++k)
                        if (f.is_string() && a->pages[k].path == packs_dir_ + "/" + f.get<std::string>()) {
                            list.emplace_back(name, static_cast<int>(k)), found = true;
                            decoded += static_cast<std::size_t>(a->pages[k].width) * static_cast<std::size_t>(a->pages[k].height) * 4;
                        }
                if (!found) throw AtlasError("scenes." + scene + ": " + f.dump() + " is no page of the index");
            }
            if (decoded > kMaxSceneDecodedBytes)
                throw AtlasError("scenes." + scene + ": its pages hold " + std::to_string(decoded) + " bytes of pixels, more than " +
                                 std::to_string(kMaxSceneDecodedBytes));
        }
        packed_ = std::move(packed);
        scene_pages_ = std::move(scene_pages);
    } catch (const AtlasError& e) {
        log().error(path + ": " + e.what() + " (atlases are read from their PNGs)");
    }
}

// The packed pages stand in for the PNG only when they describe this very atlas.
void Assets::use_packed_pages(Atlas& atlas) {
    auto it = packed_.find(atlas.name);
    const PackedAtlas* p = it == packed_.end() ? nullptr : it->second.get();
    bool matches = p && p->width == atlas.image_width && p->height == atlas.image_height &&
                   p->frames.size() == atlas.frames.size();
    for (std::size_t i = 0; matches && i < atlas.frames.size(); ++i) matches = p->frames.count(atlas.frames[i].name) > 0;
    if (!matches) {
        if (!packed_.empty())
            log().error(packs_dir_ + "/index.json: atlas \"" + atlas.name +
                        "\" is not packed as it is now (rebuild); reading " + atlas.image_path);
        atlas.pages = {AtlasPage{"", atlas.image_width, atlas.image_height, atlas.repeat, 0, false}};
        return;
    }
    atlas.pages = p->pages;
    for (AtlasFrame& f : atlas.frames) {
        const auto& [page, opaque] = p->frames.at(f.name);
        f.page = page;
        f.opaque = opaque;
    }
}

bool Assets::load_page(Atlas& atlas, AtlasPage& page, Ready* ready, std::string_view kept, TextureId reuse) {
    if (page.texture || page.failed || !make_texture_) {
        if (reuse) free_texture_(reuse);
        return page.texture != 0;
    }
    // Scenery that comes back into view decodes into the buffer its last visit left.
    Image fresh;
    Image& pixels = page.in_passing ? passing_pixels_ : fresh;
    std::string error;
    bool ok = true;
    if (ready && ready->pixels.valid()) {
        pixels = std::move(ready->pixels);
    } else if (page.path.empty()) {
        // Its header first: a PNG that grew since the atlas was read is not decoded at all.
        int w = 0, h = 0;
        if (!png_size(atlas.image_path, w, h)) error = atlas.image_path + ": not a PNG of at most 8192x8192";
        else if (w != atlas.image_width || h != atlas.image_height) error = atlas.image_path + ": the PNG changed size since it was read";
        ok = error.empty() && load_png(atlas.image_path, pixels, error);
        if (ok && (pixels.width != atlas.image_width || pixels.height != atlas.image_height)) {
            error = atlas.image_path + ": the PNG changed size since it was read";
            ok = false;
        }
        if (ok) atlas.mark_opaque_frames(pixels);
    } else {
        std::string bytes;
        FileRead r{FileRead::Status::ok, {}};
        if (ready && !ready->bytes.empty()) bytes = std::move(ready->bytes);
        else if (kept.empty()) r = read_file(page.path, kMaxPageFileBytes, bytes);
        // The index names pages beside it (read_index), so their references are in packs_dir_.
        ok = r.ok() && decode_page(bytes.empty() ? kept : bytes, packs_dir_, pixels, error, {page.width, page.height});
        if (!r.ok()) error = r.error;
        else if (!ok) error = page.path + ": " + error;
    }
    // (A page decoded ahead was held to the index's size by its decode.)
    if (ok) page.texture = make_texture(pixels, page.repeat, !page.path.empty(), reuse);
    else if (reuse) free_texture_(reuse);
    if (!ok) log().error(error);
    page.failed = page.texture == 0;
    return !page.failed;
}

TextureId Assets::make_texture(const Image& pixels, bool repeat, bool premultiplied, TextureId reuse) {
    if (reuse && refill_texture_(reuse, pixels, repeat, premultiplied)) return reuse;
    if (reuse) free_texture_(reuse);  // before a new one is made
    return make_texture_(pixels, repeat, premultiplied);
}

TextureId Assets::page_texture(Atlas& atlas, int page) {
    AtlasPage& p = atlas.pages[static_cast<std::size_t>(page)];
    if (!p.checked) {
        p.checked = true;
        auto it = scene_pages_.find(scene_);
        if (it != scene_pages_.end() && std::find(it->second.begin(), it->second.end(), std::pair{atlas.name, page}) == it->second.end())
            unlisted_.push_back(p.path.substr(p.path.find_last_of('/') + 1) + " in scene " + std::to_string(scene_));
    }
    if (!p.texture && !p.failed && make_texture_) {
        auto held = held_.find(p.path);
        Ready bytes;
        std::string_view kept;
        if (held != held_.end() && p.in_passing) kept = held->second;  // kept for when it comes back
        else if (held != held_.end()) bytes.bytes = std::move(held->second), held_.erase(held);
        make_room_for(p);
        load_page(atlas, p, &bytes, kept);
    }
    return p.texture;
}

void Assets::collect_prefetched() {
    if (!worker_.valid()) return;
    Prefetched done = worker_.get();
    for (const auto& [file, error] : done.errors) page_failed(file, error);
    for (auto& [file, ready] : done.ready)
        if (auto it = prefetched_.find(file); it != prefetched_.end()) it->second = std::move(ready);
    prefetched_.merge(done.ready);  // the others: nodes and all, nothing allocated in the frame
}

void Assets::page_failed(const std::string& file, const std::string& error) {
    log().error(error);
    for (auto& a : atlases_)
        for (AtlasPage& p : a->pages)
            if (p.path == file) p.failed = true;
}

void Assets::enter_scene(int build_index) {
    if (!index_read_) read_index();
    if (build_index == pass_through_) {
        pass_through_ = -1;
        return;
    }
    collect_prefetched();
    queued_.clear();
    held_.clear();
    passing_pixels_ = {};
    scene_ = build_index;
    auto it = scene_pages_.find(build_index);
    if (it == scene_pages_.end()) {
        drop_prefetched();
        return;
    }
    const auto& wanted = it->second;
    std::vector<Released> released;
    for (auto& a : atlases_)
        for (std::size_t k = 0; k < a->pages.size(); ++k) {
            AtlasPage& p = a->pages[k];
            const bool listed = std::find(wanted.begin(), wanted.end(), std::pair{a->name, static_cast<int>(k)}) != wanted.end();
            p.checked = listed;
            // A page code picks goes too: the scene's code shows again the one it wants.
            if (p.texture == 0 || p.path.empty() || (listed && !p.on_draw)) continue;
            released.push_back({p.texture, p.width, p.height});
            p.texture = 0;
        }
    std::vector<Upload> uploads;
    for (const auto& [name, k] : wanted) {
        Atlas* a = atlas(name);
        if (!a || static_cast<std::size_t>(k) >= a->pages.size()) continue;
        AtlasPage& p = a->pages[static_cast<std::size_t>(k)];
        p.checked = true;
        auto ready = prefetched_.find(p.path);
        if (p.on_draw) {  // kept compressed until the scene's code shows it
            if (ready != prefetched_.end() && p.texture == 0) held_[p.path] = std::move(ready->second.bytes);
            continue;
        }
        if (p.texture || p.failed) continue;
        uploads.push_back({a, &p, ready == prefetched_.end() ? Ready{} : std::move(ready->second)});
    }
    reuse_released(released, uploads);
    drop_prefetched();
    decode_side_by_side(uploads);
    for (Upload& u : uploads) {
        load_page(*u.atlas, *u.page, &u.ready, {}, u.reuse);
        u.ready = {};  // freed as soon as it is up
    }
}

// Each page to upload takes a released texture of its size, if there is one; the released
// textures no page takes are freed now, before any new one is made.
void Assets::reuse_released(std::vector<Released>& released, std::vector<Upload>& uploads) {
    if (refill_texture_)
        for (Upload& u : uploads) {
            auto same = std::find_if(released.begin(), released.end(), [&](const Released& r) {
                return r.width == u.page->width && r.height == u.page->height;
            });
            if (same == released.end()) continue;
            u.reuse = same->texture;
            released.erase(same);
        }
    if (free_texture_)
        for (const Released& r : released) free_texture_(r.texture);
}

// Pages decoded for a scene that did not come are freed over the next frames: freeing many
// megabytes at once is milliseconds of the load frame.
void Assets::drop_prefetched() {
    for (auto& [file, ready] : prefetched_)
        if (ready.pixels.valid()) leftovers_.push_back(std::move(ready.pixels));
    prefetched_.clear();
}

// The load frame waits for the slowest page rather than for all of them in turn. A page that
// cannot be read or decoded here is left as it is: load_page tries it and says why.
void Assets::decode_side_by_side(std::vector<Upload>& uploads) {
    std::vector<ToDecode> todo;
    for (Upload& u : uploads)
        if (!u.ready.pixels.valid() && !u.page->path.empty())
            todo.push_back({&u.page->path, &u.ready, {u.page->width, u.page->height}});
    if (todo.size() >= 2) decode_on_threads(todo);
}

// Each page's bytes (read from its file when there are none) become its pixels; one that cannot
// be read or decoded keeps what it had.
void Assets::decode_on_threads(std::span<const ToDecode> todo) {
#ifndef __EMSCRIPTEN__
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < todo.size();) {
            Ready& r = *todo[i].ready;
            const std::string& file = *todo[i].file;
            if (r.bytes.empty() && !read_file(file, kMaxPageFileBytes, r.bytes).ok()) continue;
            std::string error;
            if (decode_page(r.bytes, page_folder(file), r.pixels, error, todo[i].size)) r.bytes = {};
        }
    };
    const std::size_t threads = std::min<std::size_t>(todo.size(), std::max(2u, std::thread::hardware_concurrency()));
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
#else
    (void)todo;
#endif
}

void Assets::coming(int build_index) {
#ifndef __EMSCRIPTEN__
    auto it = scene_pages_.find(build_index);
    if (!make_texture_ || it == scene_pages_.end()) return;
    std::map<std::string, PageSize> wanted;  // its pages that its load would decode
    for (const auto& [name, k] : it->second)
        if (auto a = by_name_.find(name); a != by_name_.end() && static_cast<std::size_t>(k) < a->second->pages.size())
            if (const AtlasPage& p = a->second->pages[static_cast<std::size_t>(k)]; !p.on_draw && !p.texture && !p.failed && !p.path.empty())
                wanted[p.path] = {p.width, p.height};
    std::vector<Decoded> mine;
    for (const auto& [file, size] : wanted)
        if (auto r = prefetched_.find(file); r != prefetched_.end() && !r->second.pixels.valid() && !r->second.bytes.empty()) {
            mine.push_back({file, size, false, std::move(r->second), {}});
            prefetched_.erase(r);
        }
    if (mine.empty() && !worker_.valid()) return;
    // After the read-ahead still running, if any: what it brings of these pages decodes too.
    worker_ = std::async(std::launch::async, [before = std::move(worker_), mine = std::move(mine), wanted = std::move(wanted)]() mutable {
        Prefetched out = before.valid() ? before.get() : Prefetched{};
        for (Decoded& d : mine) out.ready[d.file] = std::move(d.ready);
        std::vector<ToDecode> todo;
        for (auto& [file, ready] : out.ready)
            if (auto w = wanted.find(file); !ready.pixels.valid() && !ready.bytes.empty() && w != wanted.end())
                todo.push_back({&file, &ready, w->second});
        decode_on_threads(todo);
        return out;
    });
#else
    (void)build_index;
#endif
}

void Assets::prefetch(std::span<const int> build_indices) {
    if (!make_texture_) return;  // nothing will be uploaded
    if (!index_read_) read_index();  // ahead of the first scene
    collect_prefetched();
    queued_.clear();
    const bool decode = build_indices.size() == 1;
    for (int scene : build_indices) {
        auto it = scene_pages_.find(scene);
        if (it == scene_pages_.end()) continue;
        for (const auto& [name, k] : it->second) {
            Atlas* a = atlas(name);
            if (!a || static_cast<std::size_t>(k) >= a->pages.size()) continue;
            const AtlasPage& p = a->pages[static_cast<std::size_t>(k)];
            const bool queued = std::any_of(queued_.begin(), queued_.end(), [&](const Decoded& d) { return d.file == p.path; });
            if ((p.texture == 0 || p.on_draw) && !p.failed && !p.path.empty() && !queued && !prefetched_.count(p.path))
                queued_.push_back({p.path, {p.width, p.height}, p.on_draw || !decode, {}, {}});
        }
    }
#ifndef __EMSCRIPTEN__
    if (queued_.empty()) return;
    worker_ = std::async(std::launch::async, [files = std::move(queued_)]() mutable {
        Prefetched out;
        for (Decoded& d : files) {
            read_ahead(d);
            if (!d.error.empty()) out.errors.emplace_back(d.file, std::move(d.error));
            else out.ready[d.file] = std::move(d.ready);
        }
        return out;
    });
    queued_.clear();
#endif
}

Assets::Held Assets::held() {
    if (worker_done()) collect_prefetched();
    Held h;
    for (const auto& [file, r] : prefetched_) h.decoded_bytes += r.pixels.rgba.size(), h.compressed_bytes += r.bytes.size();
    for (const auto& [file, bytes] : held_) h.compressed_bytes += bytes.size();
    for (const Image& pixels : leftovers_) h.decoded_bytes += pixels.rgba.size();
    h.decoded_bytes += passing_pixels_.rgba.size();
    return h;
}

void Assets::upload_ahead_within(std::size_t budget, std::function<std::size_t()> held_bytes) {
    ahead_budget_ = budget;
    texture_bytes_ = std::move(held_bytes);
}

namespace {
std::size_t texture_bytes_of(const AtlasPage& p) { return static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4; }
}  // namespace

bool Assets::fits_budget(const AtlasPage& page) const {
    const std::size_t held = texture_bytes_();  // SIZE_MAX before the renderer: nothing fits
    return held <= ahead_budget_ && texture_bytes_of(page) <= ahead_budget_ - held;
}

// The largest page decoded ahead that fits the budget, if any. The current scene's code-picked
// pages not drawn yet take no room: most never are (the other colours), and the one that is
// makes its room when drawn (make_room_for).
Assets::PageRef Assets::next_upload_ahead() const {
    if (!texture_bytes_ || !make_texture_ || prefetched_.empty()) return {};
    PageRef best;
    for (const auto& a : atlases_)
        for (AtlasPage& p : a->pages) {
            if (p.texture || p.failed || p.on_draw) continue;
            if (auto r = prefetched_.find(p.path); r == prefetched_.end() || !r->second.pixels.valid()) continue;
            if (fits_budget(p) && (!best.page || texture_bytes_of(p) > texture_bytes_of(*best.page))) best = {a.get(), &p};
        }
    return best;
}

// Pages uploaded ahead for the scene to come give way to the current scene's own: a page drawn
// now that would take the textures over the budget releases them, largest first. Their scene's
// load decodes and uploads them again.
void Assets::make_room_for(const AtlasPage& page) {
    if (!texture_bytes_ || !free_texture_) return;
    while (!fits_budget(page)) {
        AtlasPage* largest = nullptr;
        for (auto& a : atlases_)
            for (AtlasPage& p : a->pages)  // unchecked: neither listed for this scene nor drawn in it
                if (p.texture && !p.checked && !p.path.empty() && (!largest || texture_bytes_of(p) > texture_bytes_of(*largest)))
                    largest = &p;
        if (!largest) return;
        free_texture_(largest->texture);
        largest->texture = 0;
    }
}

bool Assets::worker_done() const {
    return worker_.valid() && worker_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool Assets::prefetch_done() const {
    return queued_.empty() && (!worker_.valid() || worker_done());
}

bool Assets::ahead_done() {
    if (worker_done()) collect_prefetched();
    return queued_.empty() && !worker_.valid() && !next_upload_ahead().page;
}

// False when the file is not there (yet); otherwise `d` holds the page or its error.
bool Assets::read_ahead(Decoded& d) {
    std::string bytes;
    const FileRead r = read_file(d.file, kMaxPageFileBytes, bytes);
    // A page packed against another that has not arrived yet is not there yet either.
    if (r.ok() && !d.keep_compressed && page_reference_missing(bytes, page_folder(d.file))) return false;
    if (!r.ok()) d.error = r.error;
    else if (d.keep_compressed) d.ready.bytes = std::move(bytes);
    else if (!decode_page(bytes, page_folder(d.file), d.ready.pixels, d.error, d.size)) d.error = d.file + ": " + d.error;
    return r.status != FileRead::Status::missing;
}

// Decoded pages are collected once the worker is done; the browser has no worker threads
// here and decodes one page a frame.
void Assets::step() {
    if (!leftovers_.empty()) leftovers_.pop_back();
    release_passed_pages();
    if (queued_.empty()) {
        if (worker_.valid() && !worker_done()) return;
        collect_prefetched();
        if (const PageRef next = next_upload_ahead(); next.page) {
            auto ready = prefetched_.find(next.page->path);
            load_page(*next.atlas, *next.page, &ready->second);
            prefetched_.erase(ready);
        }
        return;
    }
    Decoded d = std::move(queued_.back());
    queued_.pop_back();
    // A page file the browser has not fetched yet is read when its scene comes (that waits for it).
    if (!read_ahead(d)) return;
    if (!d.error.empty()) page_failed(d.file, d.error);
    else prefetched_[d.file] = std::move(d.ready);
}

void Assets::release_passed_pages() {
    auto it = scene_pages_.find(scene_);
    if (it == scene_pages_.end() || !free_texture_) return;
    for (const auto& [name, k] : it->second)
        if (auto a = by_name_.find(name); a != by_name_.end() && static_cast<std::size_t>(k) < a->second->pages.size()) {
            AtlasPage& p = a->second->pages[static_cast<std::size_t>(k)];
            if (!p.in_passing || !p.texture || ++p.unseen_steps <= kPassedSteps) continue;
            free_texture_(p.texture);
            p.texture = 0;
        }
}

Assets::Assets(std::string content_dir) : Assets(content_dir, default_packs_dir(content_dir)) {}

Assets::Assets(std::string content_dir, std::string packs_dir)
    : content_dir_(std::move(content_dir)), packs_dir_(std::move(packs_dir)) {}

Assets::~Assets() {
    if (worker_.valid()) worker_.wait();
}

std::string Assets::default_content_dir() {
    if (const char* env = std::getenv("TOYTRAIN_CONTENT"); env && *env) return env;
    return TOYTRAIN_CONTENT_DIR;
}

std::string Assets::default_packs_dir(const std::string& content_dir) {
    if (const char* env = std::getenv("TOYTRAIN_PACKS"); env && *env) return env;
    return content_dir == TOYTRAIN_CONTENT_DIR ? TOYTRAIN_PACKS_DIR : "";
}

Atlas* Assets::atlas(const std::string& name, std::string* error) {
    if (auto it = by_name_.find(name); it != by_name_.end()) return it->second;
    if (!index_read_) read_index();
    auto atlas = std::make_unique<Atlas>();
    atlas->name = name;
    if (auto p = packed_.find(name); p != packed_.end())
        atlas->image_width = p->second->width, atlas->image_height = p->second->height;
    std::string why;
    if (!load_atlas_file(path("atlases/" + name + ".json"), *atlas, why)) {
        if (error) *error = why;
        return nullptr;
    }
    use_packed_pages(*atlas);
    atlas->owner_ = this;
    Atlas* raw = atlas.get();
    atlases_.push_back(std::move(atlas));
    by_name_[name] = raw;
    return raw;
}

void Assets::set_textures(TextureMaker make, TextureFreer free, TextureRefiller refill) {
    make_texture_ = std::move(make);
    free_texture_ = std::move(free);
    refill_texture_ = std::move(refill);
    if (auto it = scene_pages_.find(scene_); it != scene_pages_.end())  // a scene entered before the renderer
        for (const auto& [name, k] : it->second)
            if (Atlas* a = atlas(name); a && static_cast<std::size_t>(k) < a->pages.size())
                load_page(*a, a->pages[static_cast<std::size_t>(k)], nullptr);
}

}  // namespace eng
