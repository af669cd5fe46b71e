#include "platform/render/assets.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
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

// --- packed pages ---

void Assets::read_index() {
    index_read_ = true;
    index_ = read_pack_index(packs_dir_);
}

// The packed pages stand in for the PNG only when they describe this very atlas.
void Assets::use_packed_pages(Atlas& atlas) {
    auto it = index_.atlases.find(atlas.name);
    const PackedAtlas* p = it == index_.atlases.end() ? nullptr : &it->second;
    bool matches = p && p->width == atlas.image_width && p->height == atlas.image_height &&
                   p->frames.size() == atlas.frames.size();
    for (std::size_t i = 0; matches && i < atlas.frames.size(); ++i) matches = p->frames.count(atlas.frames[i].name) > 0;
    if (!matches) {
        if (!index_.atlases.empty())
            log().error(packs_dir_ + "/index.json: atlas \"" + atlas.name +
                        "\" is not packed as it is now (rebuild); reading " + atlas.image_path);
        atlas.pages = {AtlasPage{"", atlas.image_width, atlas.image_height, atlas.repeat, 0, false}};
        return;
    }
    atlas.pages.clear();
    for (const PackedPage& page : p->pages) {
        AtlasPage& ours = atlas.pages.emplace_back();
        ours.path = page.path;
        ours.width = page.width, ours.height = page.height;
        ours.repeat = page.repeat, ours.on_draw = page.on_draw, ours.in_passing = page.in_passing;
    }
    for (AtlasFrame& f : atlas.frames) {
        const PackedFrame& packed = p->frames.at(f.name);
        f.page = packed.page;
        f.opaque = packed.opaque;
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
        auto it = index_.scenes.find(scene_);
        if (it != index_.scenes.end() && std::find(it->second.begin(), it->second.end(), ScenePage{atlas.name, page}) == it->second.end())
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
    auto it = index_.scenes.find(build_index);
    if (it == index_.scenes.end()) {
        drop_prefetched();
        return;
    }
    const auto& wanted = it->second;
    std::vector<Released> released;
    for (auto& a : atlases_)
        for (std::size_t k = 0; k < a->pages.size(); ++k) {
            AtlasPage& p = a->pages[k];
            const bool listed = std::find(wanted.begin(), wanted.end(), ScenePage{a->name, static_cast<int>(k)}) != wanted.end();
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
    auto it = index_.scenes.find(build_index);
    if (!make_texture_ || it == index_.scenes.end()) return;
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
        auto it = index_.scenes.find(scene);
        if (it == index_.scenes.end()) continue;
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
    auto it = index_.scenes.find(scene_);
    if (it == index_.scenes.end() || !free_texture_) return;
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
    if (auto p = index_.atlases.find(name); p != index_.atlases.end())
        atlas->image_width = p->second.width, atlas->image_height = p->second.height;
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
    if (auto it = index_.scenes.find(scene_); it != index_.scenes.end())  // a scene entered before the renderer
        for (const auto& [name, k] : it->second)
            if (Atlas* a = atlas(name); a && static_cast<std::size_t>(k) < a->pages.size())
                load_page(*a, a->pages[static_cast<std::size_t>(k)], nullptr);
}

}  // namespace eng
