// Text from the font's glyph page (glyph_page.h: baked by the build from the font and the
// characters in content/fonts/charset.txt), laid out as quads in world units. The text
// component transforms and tints them into the draw list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/image.h"

namespace eng {

// One glyph, corners in the same order as DrawQuad (bottom-left, bottom-right, top-right,
// top-left), relative to the text's anchor.
struct GlyphQuad {
    Vec2 corners[4];
    Vec2 uv[4];
};

class Font {
public:
    Font();
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;

    // Reads a glyph page. On failure the font keeps what it had; the error names the file and
    // the field.
    bool load(const std::string& glyph_page_path, std::string& error);
    bool load_from_memory(std::string_view glyph_page, std::string& error);
    bool loaded() const;

    // White glyphs with coverage in alpha; upload it and hand the id back with set_texture.
    const Image& atlas_image() const;
    void set_texture(TextureId id) { texture_ = id; }
    TextureId texture() const { return texture_; }
    // Counts successful loads, so a layout kept from an earlier bake can tell it is stale.
    std::uint32_t bakes() const { return bakes_; }

    // Replaces `out` with one quad per visible glyph. A line of height_world spans about
    // -height/2..+height/2 (ascender to descender) around the anchor; align 0 puts the anchor at
    // the left edge, 0.5 in the middle, 1 at the right. '\n' starts a new line below; the block
    // stays centred vertically. Characters the atlas lacks draw as '?'.
    void layout(std::string_view utf8, float height_world, float align, std::vector<GlyphQuad>& out) const;
    // Advance width of the widest line, in world units.
    float measure(std::string_view utf8, float height_world) const;
    // Distance between baselines of consecutive lines, in world units.
    float line_spacing(float height_world) const;

private:
    struct Baked;
    std::unique_ptr<Baked> baked_;
    TextureId texture_ = 0;
    std::uint32_t bakes_ = 0;
};

}  // namespace eng
