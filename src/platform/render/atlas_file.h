// An atlas as content/atlases/NAME.json describes it: its frames in pixels of NAME.png, the
// artists' source. The file is read and checked here; which pages hold its pixels, and when
// they are uploaded, is the asset store's (assets.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/base/string_map.h"
#include "platform/render/draw_list.h"
#include "platform/render/atlas_page.h"
#include "platform/render/image.h"

namespace eng {

class Assets;

constexpr int kMaxImageSide = 8192;  // what stb_image is allowed to decode, too

struct AtlasFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  // pixels, y from the top of the image
    Vec2 pivot{0.5f, 0.5f};          // 0..1 of the frame, from its bottom-left
    float border[4] = {0, 0, 0, 0};  // left, bottom, right, top in pixels (9-slice)
    bool sliced() const { return border[0] + border[1] + border[2] + border[3] > 0; }
    bool opaque = false;             // every pixel it can sample has alpha 255
    int page = 0;                    // which of the atlas's pages holds it
};

class Atlas {
public:
    std::string name;
    std::string image_path;
    float pixels_per_unit = 160;
    bool repeat = false;
    int image_width = 0, image_height = 0;
    std::vector<AtlasFrame> frames;
    std::vector<AtlasPage> pages;

    int find(std::string_view frame) const;  // -1 when absent
    // The texture holding a frame; a page no scene load brought is loaded now.
    TextureId texture(const AtlasFrame& f);
    const AtlasPage& page_of(const AtlasFrame& f) const { return pages[static_cast<std::size_t>(f.page)]; }
    // Marks the frames whose pixels, and the ring of neighbours filtering may reach, are all
    // fully opaque in the atlas's image, so their quads can skip blending.
    void mark_opaque_frames(const Image& image);
    const AtlasFrame& frame(int index) const { return frames[static_cast<std::size_t>(index)]; }

private:
    friend struct AtlasFileReader;
    friend class Assets;
    StringMap<int> index_;
    Assets* owner_ = nullptr;
};

// Reads and checks an atlas file into `out`; false with one line in `error` (the file and the
// field) when it cannot. A size already in `out` (the pack index's) stands in for a PNG that is
// not shipped.
bool load_atlas_file(const std::string& json_path, Atlas& out, std::string& error);

// The image's width and height from its PNG header, without decoding it: false unless it is
// a PNG of at most kMaxImageSide a side.
bool png_size(const std::string& path, int& w, int& h);

}  // namespace eng
