#include "platform/render/assets.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/base/file_io.h"
#include "platform/base/log.h"
#include "platform/base/work_apart.h"
#include "platform/render/image.h"
#include "platform/render/page_file.h"

#ifndef TOYTRAIN_CONTENT_DIR
#define TOYTRAIN_CONTENT_DIR "content"
#endif
#ifndef TOYTRAIN_PACKS_DIR
// Empty means no packs: read_index() then returns before looking for an index.
#define TOYTRAIN_PACKS_DIR ""
#endif

namespace eng {

TextureId Atlas::texture(const AtlasFrame& f) {
    AtlasPage& p = pages[static_cast<std::size_t>(f.page)];
    p.unseen_steps = 0;
    if (p.stage == PageStage::texture || p.stage == PageStage::failed || !owner_) return p.texture;
    return owner_->page_texture(*this, f.page);
}

namespace {
std::size_t texture_bytes_of(const AtlasPage& p) { return static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4; }
bool wanted_for_upload(const AtlasPage& p) { return p.stage != PageStage::texture && p.stage != PageStage::failed; }
}  // namespace

Assets::Assets(std::string content_dir) : Assets(content_dir, default_packs_dir(content_dir)) {}

Assets::Assets(std::string content_dir, std::string packs_dir)
    : content_dir_(std::move(content_dir)), packs_dir_(std::move(packs_dir)) {}

Assets::~Assets() = default;

std::string Assets::default_content_dir() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("TOYTRAIN_CONTENT"); env && *env) return env;
    return TOYTRAIN_CONTENT_DIR;
}

std::string Assets::default_packs_dir(const std::string& content_dir) {
    if (const char* env = std::getenv("TOYTRAIN_PACKS"); env && *env) return env;
    // The built-in packs belong to the built-in content folder. Any other folder gets no packs and
    // reads its PNGs, unless the environment names some.
    return content_dir == TOYTRAIN_CONTENT_DIR ? TOYTRAIN_PACKS_DIR : "";
}

// --- atlases and their pages ---

void Assets::read_index() {
    index_read_ = true;
    index_ = read_pack_index(packs_dir_);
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

// The packed pages stand in for the PNG only when they describe this very atlas.
void Assets::use_packed_pages(Atlas& atlas) {
    auto it = index_.atlases.find(atlas.name);
    const PackedAtlas* p = it == index_.atlases.end() ? nullptr : &it->second;
    bool matches = p && p->width == atlas.image_width && p->height == atlas.image_height &&
                   p->frames.size() == atlas.frames.size();
    for (std::size_t i = 0; matches && i < atlas.frames.size(); ++i) matches = p->frames.count(atlas.frames[i].name) > 0;
    atlas.pages.clear();
    if (!matches) {
        if (!index_.atlases.empty())
            log().error(packs_dir_ + "/index.json: atlas \"" + atlas.name +
                        "\" is not packed as it is now (rebuild); reading " + atlas.image_path);
        AtlasPage& png = atlas.pages.emplace_back();
        png.width = atlas.image_width, png.height = atlas.image_height, png.repeat = atlas.repeat;
        return;
    }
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

const std::vector<Assets::PageRef>& Assets::pages_of(int build_index) {
    static const std::vector<PageRef> none;
    if (auto it = scene_pages_.find(build_index); it != scene_pages_.end()) return it->second;
    auto listed = index_.scenes.find(build_index);
    if (listed == index_.scenes.end()) return none;
    std::vector<PageRef>& refs = scene_pages_[build_index];
    for (const ScenePage& sp : listed->second)
        if (Atlas* a = atlas(sp.atlas); a && static_cast<std::size_t>(sp.page) < a->pages.size())
            refs.push_back({a, &a->pages[static_cast<std::size_t>(sp.page)]});
    return refs;
}

template <class F>
void Assets::for_each_page(F f) {
    for (auto& a : atlases_)
        for (AtlasPage& p : a->pages) f(*a, p);
}

void Assets::set_textures(TextureMaker make, TextureFreer free, TextureRefiller refill) {
    make_texture_ = std::move(make);
    free_texture_ = std::move(free);
    refill_texture_ = std::move(refill);
    for (const PageRef& ref : pages_of(scene_)) upload(ref);  // a scene entered before the renderer
}

// --- stages ---

// Decoded ahead, its pixels; else its bytes (kept, or read now) decoded, or the atlas's PNG.
bool Assets::decode_for_upload(PageRef ref, Image& pixels, std::string& error) {
    AtlasPage& page = *ref.page;
    const Atlas& atlas = *ref.atlas;
    if (page.stage == PageStage::pixels) {  // kept to the index's size by its decode
        pixels = std::move(page.pixels);
        return true;
    }
    if (page.path.empty()) {
        // Its header first: a PNG that grew since the atlas was read is not decoded at all.
        int w = 0, h = 0;
        if (!png_size(atlas.image_path, w, h)) error = atlas.image_path + ": not a PNG of at most 8192x8192";
        else if (w != atlas.image_width || h != atlas.image_height) error = atlas.image_path + ": the PNG changed size since it was read";
        bool ok = error.empty() && load_png(atlas.image_path, pixels, error);
        if (ok && (pixels.width != atlas.image_width || pixels.height != atlas.image_height)) {
            error = atlas.image_path + ": the PNG changed size since it was read";
            ok = false;
        }
        if (ok) ref.atlas->mark_opaque_frames(pixels);
        return ok;
    }
    if (page.bytes.empty())
        if (const FileRead r = read_file(page.path, kMaxPageFileBytes, page.bytes); !r.ok()) {
            error = r.error;
            return false;
        }
    // The index names pages beside it (read_pack_index), so their references are in packs_dir_.
    if (!decode_page(page.bytes, packs_dir_, pixels, error, {page.width, page.height})) {
        error = page.path + ": " + error;
        return false;
    }
    return true;
}

bool Assets::upload(PageRef ref, TextureId reuse) {
    AtlasPage& page = *ref.page;
    if (!wanted_for_upload(page) || !make_texture_) {
        if (reuse) free_texture_(reuse);
        return page.stage == PageStage::texture;
    }
    // Scenery that comes back into view decodes into the buffer its last visit left.
    Image fresh;
    Image& pixels = page.policy().reuses_buffer ? scenery_buffer_ : fresh;
    std::string error;
    const bool ok = decode_for_upload(ref, pixels, error);
    if (!page.policy().keeps_bytes) page.bytes = {};
    page.pixels = {};
    page.texture = ok ? make_texture(pixels, page.repeat, !page.path.empty(), reuse) : 0;
    if (!ok && reuse) free_texture_(reuse);
    if (!ok) log().error(error);
    page.stage = page.texture ? PageStage::texture : PageStage::failed;
    if (page.stage == PageStage::failed) page.bytes = {};
    return page.stage == PageStage::texture;
}

TextureId Assets::make_texture(const Image& pixels, bool repeat, bool premultiplied, TextureId reuse) {
    if (reuse && refill_texture_(reuse, pixels, repeat, premultiplied)) return reuse;
    if (reuse) free_texture_(reuse);  // before a new one is made
    return make_texture_(pixels, repeat, premultiplied);
}

// The texture is the caller's to free or to fill again.
TextureId Assets::release_texture(AtlasPage& page) {
    const TextureId t = page.texture;
    page.texture = 0;
    page.stage = page.bytes.empty() ? PageStage::absent : PageStage::bytes;
    return t;
}

void Assets::drop(AtlasPage& page) {
    if (page.pixels.valid()) to_free_.push_back(std::move(page.pixels));
    page.pixels = {};
    page.bytes = {};
    if (page.stage == PageStage::bytes || page.stage == PageStage::pixels) page.stage = PageStage::absent;
}

// A page file that cannot give its page: said once, and no page of that file is tried again.
void Assets::page_failed(const std::string& file, const std::string& error) {
    log().error(error);
    for_each_page([&](Atlas&, AtlasPage& p) {
        if (p.path != file) return;
        p.bytes = {}, p.pixels = {};
        if (p.stage != PageStage::texture) p.stage = PageStage::failed;
    });
}

// Asked of every page drawn while the menu's pages are on their way: without allocating.
bool Assets::not_here_yet(const AtlasPage& page) const {
    return files_may_follow_ && !page.path.empty() && page.stage == PageStage::absent && !file_there(page.path);
}

bool Assets::frames_here(const Atlas& atlas, std::span<const int> frames) const {
    return std::none_of(frames.begin(), frames.end(), [&](int f) {
        if (f < 0 || f >= static_cast<int>(atlas.frames.size())) return false;
        const std::size_t page = static_cast<std::size_t>(atlas.frame(f).page);
        return page < atlas.pages.size() && not_here_yet(atlas.pages[page]);
    });
}

TextureId Assets::page_texture(Atlas& atlas, int page) {
    AtlasPage& p = atlas.pages[static_cast<std::size_t>(page)];
    if (!p.in_scene) {
        p.in_scene = true;
        auto it = index_.scenes.find(scene_);
        if (it != index_.scenes.end() && std::find(it->second.begin(), it->second.end(), ScenePage{atlas.name, page}) == it->second.end())
            unlisted_.push_back(p.path.substr(p.path.find_last_of('/') + 1) + " in scene " + std::to_string(scene_));
    }
    const bool here = !not_here_yet(p);
    if (!here) p.waited = true;
    if (wanted_for_upload(p) && make_texture_ && here) {
        make_room_for(p);
        if (p.waited) p.waited = false, ++late_pages_taken_in_;
        upload({&atlas, &p});
    }
    return p.texture;
}

// --- the load of a scene ---

void Assets::enter_scene(int build_index) {
    if (!index_read_) read_index();
    if (build_index == pass_through_) {
        pass_through_ = -1;
        return;
    }
    collect_reads();
    reader_.reads().clear();  // the browser's reads not run yet: their scene is not the next any more
    scenery_buffer_ = {};
    scene_ = build_index;
    if (!listed(build_index)) {  // nothing known of it: the textures stay as they are
        for_each_page([&](Atlas&, AtlasPage& p) { drop(p); });
        return;
    }
    std::vector<Released> released = leave_pages_for(build_index);
    std::vector<Upload> uploads;
    for (const PageRef& ref : pages_of(build_index)) {
        ref.page->in_scene = true;
        const bool twice = std::any_of(uploads.begin(), uploads.end(), [&](const Upload& u) { return u.ref.page == ref.page; });
        if (not_here_yet(*ref.page)) ref.page->waited = true;
        else if (ref.page->policy().up_at_load && wanted_for_upload(*ref.page) && !twice) uploads.push_back({ref});
    }
    reuse_released(released, uploads);
    decode_side_by_side(uploads);
    for (const Upload& u : uploads) upload(u.ref, u.reuse);
}

// Every page the scene does not show is dropped, and its texture released; so is a page code
// picks even where listed: the scene's code shows again the one it wants. The atlases' PNGs stay.
std::vector<Assets::Released> Assets::leave_pages_for(int build_index) {
    const std::vector<PageRef>& shown = pages_of(build_index);
    std::vector<Released> released;
    for_each_page([&](Atlas&, AtlasPage& p) {
        const bool listed = std::any_of(shown.begin(), shown.end(), [&](const PageRef& r) { return r.page == &p; });
        p.in_scene = listed;
        if (!listed) drop(p);
        if (p.stage != PageStage::texture || p.path.empty() || (listed && p.policy().up_at_load)) return;
        released.push_back({release_texture(p), p.width, p.height});
    });
    return released;
}

// Each page to upload takes a released texture of its size, if there is one; the released
// textures no page takes are freed now, before any new one is made.
void Assets::reuse_released(std::vector<Released>& released, std::vector<Upload>& uploads) {
    if (refill_texture_)
        for (Upload& u : uploads) {
            auto same = std::find_if(released.begin(), released.end(), [&](const Released& r) {
                return r.width == u.ref.page->width && r.height == u.ref.page->height;
            });
            if (same == released.end()) continue;
            u.reuse = same->texture;
            released.erase(same);
        }
    if (free_texture_)
        for (const Released& r : released) free_texture_(r.texture);
}

// The load frame waits for the slowest page rather than for all of them in turn. A page that
// cannot be read or decoded here is left as it is: upload tries it and says why.
void Assets::decode_side_by_side(std::vector<Upload>& uploads) {
    std::vector<PageReader::ToDecode> todo;
    for (const Upload& u : uploads)
        if (AtlasPage& p = *u.ref.page; p.stage != PageStage::pixels && !p.path.empty())
            todo.push_back({&p.path, &p.bytes, &p.pixels, {p.width, p.height}});
    if (todo.size() < 2) return;
    PageReader::decode_on_threads(todo);
    for (const Upload& u : uploads)
        if (u.ref.page->pixels.valid()) u.ref.page->stage = PageStage::pixels;
}

// --- the read-ahead ---

bool Assets::wants_read_ahead(const AtlasPage& p) const {
    if (p.path.empty()) return false;
    // A page code picks is read for its next scene even while it is up: that scene's load
    // releases its texture, and its code may draw it again.
    if (!p.policy().up_at_load) return p.bytes.empty() && (p.stage == PageStage::absent || p.stage == PageStage::texture);
    return p.stage == PageStage::absent;
}

void Assets::prefetch(std::span<const int> build_indices) {
    if (!make_texture_) return;      // nothing will be uploaded
    if (!index_read_) read_index();  // ahead of the first scene
    collect_reads();
    std::deque<PageRead>& reads = reader_.reads();
    reads.clear();
    const bool decode = build_indices.size() == 1;
    for (int scene : build_indices)
        for (const PageRef& ref : pages_of(scene)) {
            AtlasPage& p = *ref.page;
            const bool queued = std::any_of(reads.begin(), reads.end(), [&](const PageRead& r) { return r.page == &p; });
            if (!wants_read_ahead(p) || queued) continue;
            PageRead& r = reads.emplace_back();
            r.page = &p, r.file = p.path, r.size = {p.width, p.height};
            r.decode = decode && p.policy().ahead_as_pixels;
        }
    reader_.start();
}

void Assets::coming(int build_index) {
#ifndef __EMSCRIPTEN__
    if (!make_texture_ || !listed(build_index)) return;
    const std::vector<PageRef>& shown = pages_of(build_index);
    auto wanted = [&](const AtlasPage& p) {
        return p.policy().ahead_as_pixels && wanted_for_upload(p) && !p.path.empty() &&
               std::any_of(shown.begin(), shown.end(), [&](const PageRef& r) { return r.page == &p; });
    };
    // The reads still to come decode too; the pages already read as bytes are decoded after them.
    auto join = [&](std::deque<PageRead>& reads) {
        for (PageRead& r : reads)
            if (wanted(*r.page)) r.then_decode = true;
        for (const PageRef& ref : shown) {
            AtlasPage& p = *ref.page;
            if (!wanted(p) || p.stage != PageStage::bytes) continue;
            PageRead& r = reads.emplace_back();
            r.page = &p, r.file = p.path, r.size = {p.width, p.height};
            r.then_decode = r.read = true;
            r.bytes = std::move(p.bytes);
            p.bytes = {};
            p.stage = PageStage::absent;  // until the read comes back
        }
    };
    if (reader_.while_running(join)) return;
    collect_reads();
    join(reader_.reads());
    reader_.start();
#else
    (void)build_index;
#endif
}

void Assets::collect_reads() {
    if (!reader_.ran()) return;
    reader_.wait();
    for (PageRead& r : reader_.reads()) take_read(r);
    reader_.reads().clear();
}

// What a read brought becomes its page's stage: moved, so the frame collecting it allocates nothing.
void Assets::take_read(PageRead& r) {
    AtlasPage& p = *r.page;
    if (!r.error.empty()) return page_failed(r.file, r.error);
    const bool unused = p.stage == PageStage::absent || (p.stage == PageStage::bytes && r.pixels.valid());
    if (r.pixels.valid() && unused) {
        p.pixels = std::move(r.pixels);
        p.bytes = {};
        p.stage = PageStage::pixels;
    } else if (r.pixels.valid()) {
        to_free_.push_back(std::move(r.pixels));
    } else if (!r.bytes.empty() && unused) {
        p.bytes = std::move(r.bytes);
        p.stage = PageStage::bytes;
    } else if (!r.bytes.empty() && p.stage == PageStage::texture && p.bytes.empty()) {
        p.bytes = std::move(r.bytes);  // for its next scene, whose load releases the texture
    }
}

// Reads are collected once the worker is done; the browser has no worker threads here and
// reads one page a frame.
void Assets::step() {
    if (!to_free_.empty()) to_free_.pop_back();
    release_passed_pages();
#ifdef __EMSCRIPTEN__
    if (std::deque<PageRead>& reads = reader_.reads(); !reads.empty()) {
        const WorkApart apart;  // the desktop's worker thread does this; here the browser's, between frames
        PageRead r = std::move(reads.back());
        reads.pop_back();
        PageReader::run(r);
        // A page file the browser has not fetched yet is read when its scene comes (that waits for it).
        if (r.arrived) take_read(r);
        return;
    }
#endif
    if (reader_.reading()) return;
    collect_reads();
    if (const PageRef next = next_upload_ahead(); next.page) upload(next);
}

void Assets::release_passed_pages() {
    if (!free_texture_) return;
    for (const PageRef& ref : pages_of(scene_)) {
        AtlasPage& p = *ref.page;
        if (!p.policy().out_of_view_goes || p.stage != PageStage::texture || ++p.unseen_steps <= kPassedSteps) continue;
        free_texture_(release_texture(p));
    }
}

Assets::PageMemory Assets::memory_besides_textures() {
    if (reader_.ended()) collect_reads();
    PageMemory m;
    for_each_page([&](Atlas&, AtlasPage& p) {
        m.decoded_bytes += p.pixels.rgba.size();
        m.compressed_bytes += p.bytes.size();
    });
    for (const Image& pixels : to_free_) m.decoded_bytes += pixels.rgba.size();
    m.decoded_bytes += scenery_buffer_.rgba.size();
    return m;
}

bool Assets::prefetch_done() const { return !reader_.reading(); }

bool Assets::ahead_done() {
    if (reader_.ended()) collect_reads();
    return !reader_.reading() && !next_upload_ahead().page;
}

// --- uploads ahead, within the budget ---

void Assets::upload_ahead_within(std::size_t budget, std::function<std::size_t()> texture_bytes) {
    ahead_budget_ = budget;
    texture_bytes_ = std::move(texture_bytes);
}

bool Assets::fits_budget(const AtlasPage& page) const {
    const std::size_t there = texture_bytes_();  // SIZE_MAX before the renderer: nothing fits
    return there <= ahead_budget_ && texture_bytes_of(page) <= ahead_budget_ - there;
}

// The largest page decoded ahead that fits the budget, if any. The current scene's code-picked
// pages not drawn yet take no room: most never are (the other colours), and the one that is
// makes its room when drawn (make_room_for).
Assets::PageRef Assets::next_upload_ahead() {
    if (!texture_bytes_ || !make_texture_) return {};
    PageRef best;
    for_each_page([&](Atlas& a, AtlasPage& p) {
        if (!p.policy().ahead_as_pixels || p.stage != PageStage::pixels || !fits_budget(p)) return;
        if (!best.page || texture_bytes_of(p) > texture_bytes_of(*best.page)) best = {&a, &p};
    });
    return best;
}

// Pages uploaded ahead for the scene to come give way to the current scene's own: a page drawn
// now that would take the textures over the budget releases them, largest first. Their scene's
// load decodes and uploads them again.
void Assets::make_room_for(const AtlasPage& page) {
    if (!texture_bytes_ || !free_texture_) return;
    while (!fits_budget(page)) {
        AtlasPage* largest = nullptr;
        for_each_page([&](Atlas&, AtlasPage& p) {  // neither listed for this scene nor drawn in it
            if (p.stage == PageStage::texture && !p.in_scene && !p.path.empty() &&
                (!largest || texture_bytes_of(p) > texture_bytes_of(*largest)))
                largest = &p;
        });
        if (!largest) return;
        free_texture_(release_texture(*largest));
    }
}

}  // namespace eng
