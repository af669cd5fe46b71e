// The game's font as the build bakes it (tools/bakefont): every glyph drawn once into a
// coverage atlas, with the boxes, offsets, advances and kerning that lay text out. No font file
// is parsed while the game runs; this page is all it reads, and every field is checked.
//   bytes 0-7    "TTFONT1\n"
//   bytes 8-15   atlas width, height (little-endian 32-bit, 1 to kMaxGlyphAtlasSide)
//   bytes 16-27  pixel height, ascent, line spacing (32-bit floats, atlas pixels)
//   bytes 28-35  glyph count (1 to kMaxGlyphs), kerning pair count (0 to kMaxKerningPairs)
//   then         per glyph, by rising code point, 32 bytes: code point (32-bit), box x0 y0 x1 y1
//                (16-bit, atlas pixels), x offset, y offset, x offset 2, y offset 2, advance
//                (floats, pixels from the pen on the baseline, y down)
//   then         per kerning pair, by rising (left, right), 12 bytes: left and right code
//                points (32-bit), the advance added between them (float)
//   then         one zstd frame of width * height coverage bytes, top row first
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

constexpr char kGlyphPageMagic[8] = {'T', 'T', 'F', 'O', 'N', 'T', '1', '\n'};
constexpr std::size_t kGlyphPageHeaderBytes = 36, kGlyphRecordBytes = 32, kKerningRecordBytes = 12;
constexpr int kMaxGlyphAtlasSide = 2048;
constexpr std::uint32_t kMaxGlyphs = 8192, kMaxKerningPairs = 1 << 18;
constexpr std::size_t kMaxGlyphPageBytes = 16u << 20;
constexpr float kMinGlyphPixelHeight = 4, kMaxGlyphPixelHeight = 512;
// Every offset and advance stays within this many pixel heights of the pen.
constexpr float kMaxGlyphReach = 4;
constexpr char32_t kGlyphFallback = '?';  // drawn for characters the page lacks: it must be there

struct GlyphBox {
    char32_t codepoint = 0;
    std::uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // in the atlas; empty for a space
    float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0;
    float xadvance = 0;
};

struct KerningPair {
    char32_t left = 0, right = 0;
    float adjust = 0;
};

struct GlyphPage {
    int width = 0, height = 0;
    float pixel_height = 0, ascent = 0, line_spacing = 0;
    std::vector<GlyphBox> glyphs;      // by rising code point
    std::vector<KerningPair> kerning;  // by rising (left, right)
    std::vector<std::uint8_t> coverage;  // width * height
};

// Checks every field and the frame's size; on failure `error` names the field (the caller
// adds the file's name) and `out` is left as it was.
bool decode_glyph_page(std::string_view bytes, GlyphPage& out, std::string& error);

// The glyph of a code point, or nullptr when the page lacks it.
const GlyphBox* find_glyph(const GlyphPage& page, char32_t codepoint);
// The kerning between two code points (0 when none).
float find_kerning(const GlyphPage& page, char32_t left, char32_t right);

}  // namespace eng
