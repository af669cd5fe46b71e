// The asset store: atlases and their pages. Atlases are described by content/atlases/NAME.json
// (frames in pixels) with NAME.png beside it, the artists' source. The build packs their
// pixels into pages (tools/packatlas): premultiplied and compressed, each holding frames that
// the same scenes show, with each frame at its atlas place modulo the page's size. A scene's
// pages are uploaded as it loads and released when the next scene does not show them; the
// next scenes' pages are decoded ahead while a scene plays. Pages a scene's code picks (a
// colour's) stay compressed until first drawn; so do the pages of scenery a travelling camera
// passes by, which are released again once out of view. Without packed pages (a content
// folder of its own, a stale pack) an atlas is its PNG, read when first drawn. Textures are
// made only when a renderer exists, so logic-only runs never touch the pixels. Each page is in
// one stage at a time (atlas_page.h), and only the store moves it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/atlas_file.h"
#include "platform/render/pack_index.h"
#include "platform/render/page_file.h"
#include "platform/render/page_reader.h"

namespace eng {

class Font;

class Assets {
public:
    // Packed pages are read from `packs_dir` (default_packs_dir for the content folder).
    explicit Assets(std::string content_dir = default_content_dir());
    Assets(std::string content_dir, std::string packs_dir);
    ~Assets();

    const std::string& content_dir() const { return content_dir_; }
    std::string path(std::string_view relative) const { return content_dir_ + "/" + std::string(relative); }

    // Loads content/atlases/NAME.json on first use; nullptr with `error` set when it fails.
    Atlas* atlas(const std::string& name, std::string* error = nullptr);
    const std::vector<std::unique_ptr<Atlas>>& loaded_atlases() const { return atlases_; }

    // How a renderer makes and frees textures; without them no page is ever loaded. A refiller
    // (optional) gives a texture another image of its size in the storage it has, false when it
    // cannot: a scene's load puts its pages into the textures of the same size that it releases.
    using TextureMaker = std::function<TextureId(const Image&, bool repeat, bool premultiplied)>;
    using TextureFreer = std::function<void(TextureId)>;
    using TextureRefiller = std::function<bool(TextureId, const Image&, bool repeat, bool premultiplied)>;
    void set_textures(TextureMaker make, TextureFreer free, TextureRefiller refill = {});

    // A scene is about to load: every other page's texture is released and the pages it
    // shows are uploaded, those not decoded ahead decoded side by side on threads. A page goes
    // into a released texture of its size where there is one; the other released textures go
    // before any texture is made, so the textures there are never exceed the more of before and after.
    void enter_scene(int build_index);
    // The next entry into `build_index` is only passed through, never drawn (the menu's frame
    // before a run that starts in another scene): it uploads and releases nothing, and the
    // pages read ahead stay for the scene after it.
    void pass_through(int build_index) { pass_through_ = build_index; }
    // Reads the pages of the scenes that may come next in the background (on the web: a page
    // per step()). One next scene gets its pages decoded; of several (home or again, train or
    // bogie) only the files' bytes are kept, as decoding every one would hold megabytes that
    // all but one never show: the one entered decodes them as it loads.
    void prefetch(std::span<const int> build_indices);
    // The load of a scene was asked for (a tap): the pages of it read ahead only as bytes, as
    // one of several next scenes, decode from now on, side by side on threads, so that its load
    // frame finds them decoded. The browser has no threads here: its load decodes them.
    void coming(int build_index);
    // Pages decoded ahead are uploaded before their scene loads, one a step(), while every
    // texture there is (`texture_bytes`) and that page stay within `budget` bytes: its load then
    // uploads only what did not fit. The decoded pixels go as the texture comes, so memory
    // does not grow by it. A page the current scene draws later (one its code picks) that would
    // not fit releases pages uploaded ahead first, so the budget holds at every frame.
    void upload_ahead_within(std::size_t budget, std::function<std::size_t()> texture_bytes);
    // Every frame. An in-passing page of the scene that has not been drawn for
    // kPassedSteps is released: its file's bytes stay, for when it comes into view again.
    void step();
    static constexpr int kPassedSteps = 10;
    bool prefetch_done() const;  // nothing is being decoded ahead any more
    bool ahead_done();  // nor uploaded ahead: the next scene is as ready as it gets
    // Pages drawn in a scene whose pack list lacks them ("atlas.K.page in scene N"): each one a
    // load in the middle of play, and a frame the packer was not told about.
    const std::vector<std::string>& unlisted_pages() const { return unlisted_; }
    TextureId page_texture(Atlas& atlas, int page);
    // The browser writes the content in as it arrives, while the game plays: a page whose file
    // is not there yet is no error, and it is loaded once it is there and drawn.
    void set_files_may_follow(bool may) { files_may_follow_ = may; }
    // Pages whose files came after they were first looked for, uploaded since: each one's
    // upload takes in content its scene started without, as a load does.
    std::uint64_t late_pages_taken_in() const { return late_pages_taken_in_; }
    // Every one of these frames (indices into `atlas`) can be drawn now: none is on a page whose
    // file is still on its way.
    bool frames_here(const Atlas& atlas, std::span<const int> frames) const;
    // Page memory besides the textures: pixels decoded ahead and not uploaded yet, and the
    // file bytes of pages kept compressed until drawn (counts a finished read-ahead too).
    struct PageMemory {
        std::size_t decoded_bytes = 0, compressed_bytes = 0;
    };
    PageMemory memory_besides_textures();

    // The font text components use unless they name their own.
    void set_default_font(Font* font) { default_font_ = font; }
    Font* default_font() const { return default_font_; }

    // Content folder: $TOYTRAIN_CONTENT, else the folder the build was configured with.
    static std::string default_content_dir();
    // Packed pages: $TOYTRAIN_PACKS, else the build's own for the build's content folder;
    // empty (no packs) for any other content folder.
    static std::string default_packs_dir(const std::string& content_dir);

private:
    // A page resolved once: the atlas it is of (its PNG, for an atlas not packed) and the page.
    struct PageRef {
        Atlas* atlas = nullptr;
        AtlasPage* page = nullptr;
    };
    // The pages `build_index` shows, resolved on first asking (loading their atlases).
    const std::vector<PageRef>& pages_of(int build_index);
    bool listed(int build_index) const { return index_.scenes.count(build_index) > 0; }
    template <class F>
    void for_each_page(F f);  // of every atlas loaded
    void read_index();
    void use_packed_pages(Atlas& atlas);

    // Stage changes.
    // `reuse`: a released texture of the page's size to fill (it is freed if the page fails).
    bool upload(PageRef ref, TextureId reuse = 0);
    bool decode_for_upload(PageRef ref, Image& pixels, std::string& error);
    TextureId make_texture(const Image& pixels, bool repeat, bool premultiplied, TextureId reuse);
    TextureId release_texture(AtlasPage& page);  // to bytes if it keeps them, else absent
    void drop(AtlasPage& page);                  // to absent; its pixels are freed a step() later
    void page_failed(const std::string& file, const std::string& error);

    // The load of a scene.
    struct Released {
        TextureId texture;
        int width, height;
    };
    struct Upload {
        PageRef ref;
        TextureId reuse = 0;
    };
    std::vector<Released> leave_pages_for(int build_index);
    void reuse_released(std::vector<Released>& released, std::vector<Upload>& uploads);
    static void decode_side_by_side(std::vector<Upload>& uploads);

    // The read-ahead.
    bool wants_read_ahead(const AtlasPage& p) const;
    void collect_reads();  // waits for the worker
    void take_read(PageRead& r);
    void upload_one_ahead();
    PageRef next_upload_ahead();
    bool fits_budget(const AtlasPage& page) const;  // beside every texture there is
    void make_room_for(const AtlasPage& page);
    void release_passed_pages();
    bool not_here_yet(const AtlasPage& page) const;  // its file may follow and has not come

    std::string content_dir_, packs_dir_;
    std::vector<std::unique_ptr<Atlas>> atlases_;
    std::unordered_map<std::string, Atlas*> by_name_;
    TextureMaker make_texture_;
    TextureFreer free_texture_;
    TextureRefiller refill_texture_;
    Font* default_font_ = nullptr;

    bool index_read_ = false;
    bool files_may_follow_ = false;
    std::uint64_t late_pages_taken_in_ = 0;
    PackIndex index_;
    std::map<int, std::vector<PageRef>> scene_pages_;  // resolved by pages_of
    int scene_ = -1;                       // the scene entered last, -1 before any
    int pass_through_ = -1;                // see pass_through
    std::vector<std::string> unlisted_;
    PageReader reader_;
    Image scenery_buffer_;          // the last scenery page decoded, its buffer reused
    std::vector<Image> to_free_;    // pixels of pages dropped, freed a step() at a time
    std::size_t ahead_budget_ = 0;
    std::function<std::size_t()> texture_bytes_;
};

}  // namespace eng
