#include "bake_glyphs.h"

#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace bakefont {

namespace {

constexpr int kGlyphPadding = 2;  // atlas pixels around each glyph: scaled-down text never samples a neighbour
constexpr int kMaxSide = eng::kMaxGlyphAtlasSide;

bool parse_code(std::string_view s, char32_t& cp) {
    if (s.size() < 3 || s.size() > 8 || s.substr(0, 2) != "U+") return false;
    cp = 0;
    for (char c : s.substr(2)) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        cp = cp * 16 + static_cast<char32_t>(d);
    }
    return cp >= 0x20 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

std::string code(char32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
    return text;
}

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
void put_float(std::string& out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put32(out, bits);
}

// One packing attempt at w x h; false when the glyphs do not fit.
bool pack(const std::vector<unsigned char>& ttf, const std::vector<char32_t>& chars, float pixel_height, int w, int h,
          std::vector<unsigned char>& coverage, std::vector<stbtt_packedchar>& packed) {
    coverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    stbtt_pack_context context;
    if (!stbtt_PackBegin(&context, coverage.data(), w, h, 0, kGlyphPadding, nullptr)) return false;
    std::vector<int> codes(chars.begin(), chars.end());
    packed.assign(chars.size(), {});
    stbtt_pack_range range{};
    range.font_size = pixel_height;
    range.array_of_unicode_codepoints = codes.data();
    range.num_chars = static_cast<int>(codes.size());
    range.chardata_for_range = packed.data();
    const int ok = stbtt_PackFontRanges(&context, ttf.data(), 0, &range, 1);
    stbtt_PackEnd(&context);
    return ok != 0;
}

}  // namespace

bool read_charset(std::string_view text, std::vector<char32_t>& out, std::string& error) {
    std::vector<char32_t> chars;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#') continue;
        const std::string_view word = line.substr(first, line.find_first_of(" \t\r", first) - first);
        const std::size_t dash = word.find('-');
        char32_t from = 0, to = 0;
        if (!parse_code(word.substr(0, dash), from) ||
            !(dash == std::string_view::npos ? (to = from, true) : parse_code(word.substr(dash + 1), to)) || to < from) {
            error = "line " + std::to_string(number) + ": \"" + std::string(word) +
                    "\" is not U+XXXX or U+XXXX-U+YYYY (capital hex digits, from U+0020)";
            return false;
        }
        for (char32_t cp = from; cp <= to; ++cp) chars.push_back(cp);
    }
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    if (!std::binary_search(chars.begin(), chars.end(), eng::kGlyphFallback)) {
        error = "no U+003F: '?' stands for every character the font lacks";
        return false;
    }
    out = std::move(chars);
    return true;
}

bool bake_glyphs(const std::vector<unsigned char>& ttf, const std::vector<char32_t>& chars, float pixel_height,
                 eng::GlyphPage& out, std::string& error) {
    stbtt_fontinfo info{};
    if (ttf.size() < 12 || !stbtt_InitFont(&info, ttf.data(), 0)) {
        error = "not a TrueType font";
        return false;
    }
    for (char32_t cp : chars)
        if (stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0 && cp != ' ') {
            error = "the font has no glyph for " + code(cp);
            return false;
        }
    std::vector<unsigned char> coverage;
    std::vector<stbtt_packedchar> packed;
    int w = 128, h = 128;
    while (!pack(ttf, chars, pixel_height, w, h, coverage, packed)) {
        if (w >= kMaxSide && h >= kMaxSide) {
            error = "the glyphs do not fit a " + std::to_string(kMaxSide) + " pixel square atlas; bake them smaller";
            return false;
        }
        (w <= h ? w : h) *= 2;
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, pixel_height);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    eng::GlyphPage page;
    page.width = w, page.height = h, page.pixel_height = pixel_height;
    page.ascent = static_cast<float>(ascent) * scale;
    page.line_spacing = static_cast<float>(ascent - descent + gap) * scale;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        page.glyphs.push_back({chars[i], p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance});
    }
    for (char32_t left : chars)
        for (char32_t right : chars) {
            const int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(left), static_cast<int>(right));
            if (k != 0) page.kerning.push_back({left, right, scale * static_cast<float>(k)});
        }
    // Sixteen steps of coverage, which the eye does not tell from 256 at a glyph's edge: the
    // page then packs a third smaller for the browser's first download.
    page.coverage.resize(coverage.size());
    for (std::size_t i = 0; i < coverage.size(); ++i) page.coverage[i] = static_cast<std::uint8_t>((coverage[i] + 8) / 17 * 17);
    out = std::move(page);
    return true;
}

std::string encode_glyph_page(const eng::GlyphPage& page) {
    std::string out(eng::kGlyphPageMagic, 8);
    put32(out, static_cast<std::uint32_t>(page.width));
    put32(out, static_cast<std::uint32_t>(page.height));
    put_float(out, page.pixel_height);
    put_float(out, page.ascent);
    put_float(out, page.line_spacing);
    put32(out, static_cast<std::uint32_t>(page.glyphs.size()));
    put32(out, static_cast<std::uint32_t>(page.kerning.size()));
    for (const eng::GlyphBox& g : page.glyphs) {
        put32(out, g.codepoint);
        for (std::uint16_t v : {g.x0, g.y0, g.x1, g.y1}) put16(out, v);
        for (float v : {g.xoff, g.yoff, g.xoff2, g.yoff2, g.xadvance}) put_float(out, v);
    }
    for (const eng::KerningPair& k : page.kerning) {
        put32(out, k.left);
        put32(out, k.right);
        put_float(out, k.adjust);
    }
    std::string frame(ZSTD_compressBound(page.coverage.size()), '\0');
    const std::size_t n = ZSTD_compress(frame.data(), frame.size(), page.coverage.data(), page.coverage.size(), 19);
    frame.resize(ZSTD_isError(n) ? 0 : n);
    return out + frame;
}

}  // namespace bakefont
