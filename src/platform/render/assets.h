// Atlas metadata and the content folder. Atlases are read from content/atlases/NAME.json
// (frames in pixels) with NAME.png beside it; the texture is uploaded only when a renderer
// exists, so logic-only runs never touch the pixels.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/image.h"
#include "platform/base/math.h"
#include "platform/base/string_map.h"

namespace eng {

class Font;

struct AtlasFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  // pixels, y from the top of the image
    Vec2 pivot{0.5f, 0.5f};          // 0..1 of the frame, from its bottom-left
    float border[4] = {0, 0, 0, 0};  // left, bottom, right, top in pixels (9-slice)
    bool sliced() const { return border[0] + border[1] + border[2] + border[3] > 0; }
    bool opaque = false;             // every pixel it can sample has alpha 255 (set on upload)
};

class Atlas;
bool load_atlas_file(const std::string& json_path, Atlas& out, std::string& error);

class Atlas {
public:
    std::string name;
    std::string image_path;
    float pixels_per_unit = 160;
    bool repeat = false;
    int image_width = 0, image_height = 0;
    std::vector<AtlasFrame> frames;
    TextureId texture = 0;

    int find(std::string_view frame) const;  // -1 when absent
    // Marks the frames whose pixels, and the ring of neighbours filtering may reach, are all
    // fully opaque in the atlas's image, so their quads can skip blending.
    void mark_opaque_frames(const Image& image);
    const AtlasFrame& frame(int index) const { return frames[static_cast<std::size_t>(index)]; }

private:
    friend bool load_atlas_file(const std::string&, Atlas&, std::string&);
    StringMap<int> index_;
};

class Assets {
public:
    explicit Assets(std::string content_dir = default_content_dir());

    const std::string& content_dir() const { return content_dir_; }
    std::string path(std::string_view relative) const { return content_dir_ + "/" + std::string(relative); }

    // Loads content/atlases/NAME.json on first use; nullptr with `error` set when it fails.
    Atlas* atlas(const std::string& name, std::string* error = nullptr);
    const std::vector<std::unique_ptr<Atlas>>& loaded_atlases() const { return atlases_; }

    // Called by a renderer once per atlas that needs its pixels on the GPU.
    using TextureLoader = std::function<TextureId(Atlas&)>;
    void set_texture_loader(TextureLoader loader);

    // The font text components use unless they name their own.
    void set_default_font(Font* font) { default_font_ = font; }
    Font* default_font() const { return default_font_; }

    // Content folder: $TOYTRAIN_CONTENT, else the folder the build was configured with.
    static std::string default_content_dir();

private:
    std::string content_dir_;
    std::vector<std::unique_ptr<Atlas>> atlases_;
    std::unordered_map<std::string, Atlas*> by_name_;
    TextureLoader texture_loader_;
    Font* default_font_ = nullptr;
};

bool load_atlas_file(const std::string& json_path, Atlas& out, std::string& error);

}  // namespace eng
