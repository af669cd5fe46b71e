#include "platform/render/glyph_page.h"

#include <zstd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/base/bytes.h"

namespace eng {

namespace {

std::string code(char32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
    return text;
}

bool scalar_value(std::uint32_t cp) { return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF); }

// A float that is a number within `most` of zero (and at least `least`).
bool within(float v, float least, float most) { return std::isfinite(v) && v >= least && v <= most; }

bool read_header(std::string_view b, GlyphPage& p, std::uint32_t& glyphs, std::uint32_t& pairs, std::string& error) {
    if (b.size() < kGlyphPageHeaderBytes || std::memcmp(b.data(), kGlyphPageMagic, 8) != 0) {
        error = "header: not a glyph page (TTFONT1)";
        return false;
    }
    const std::uint32_t w = le_u32(b, 8), h = le_u32(b, 12);
    if (w == 0 || h == 0 || w > kMaxGlyphAtlasSide || h > kMaxGlyphAtlasSide) {
        error = "header: atlas " + std::to_string(w) + "x" + std::to_string(h) + " is not 1 to " +
                std::to_string(kMaxGlyphAtlasSide) + " on each side";
        return false;
    }
    p.width = static_cast<int>(w), p.height = static_cast<int>(h);
    p.pixel_height = le_f32(b, 16), p.ascent = le_f32(b, 20), p.line_spacing = le_f32(b, 24);
    if (!within(p.pixel_height, kMinGlyphPixelHeight, kMaxGlyphPixelHeight)) {
        error = "header: pixel height is not " + std::to_string(int(kMinGlyphPixelHeight)) + " to " +
                std::to_string(int(kMaxGlyphPixelHeight));
        return false;
    }
    const float reach = kMaxGlyphReach * p.pixel_height;
    if (!within(p.ascent, 0, reach) || !within(p.line_spacing, 1, reach)) {
        error = "header: ascent or line spacing is not a size near the pixel height";
        return false;
    }
    glyphs = le_u32(b, 28), pairs = le_u32(b, 32);
    if (glyphs == 0 || glyphs > kMaxGlyphs || pairs > kMaxKerningPairs) {
        error = "header: " + std::to_string(glyphs) + " glyphs and " + std::to_string(pairs) +
                " kerning pairs (at most " + std::to_string(kMaxGlyphs) + " and " + std::to_string(kMaxKerningPairs) + ")";
        return false;
    }
    if (b.size() < kGlyphPageHeaderBytes + std::size_t{glyphs} * kGlyphRecordBytes + std::size_t{pairs} * kKerningRecordBytes) {
        error = "header: the file ends inside its glyphs or kerning pairs";
        return false;
    }
    return true;
}

bool read_glyph(std::string_view b, std::size_t at, const GlyphPage& p, char32_t previous, GlyphBox& g,
                std::string& error) {
    const std::uint32_t cp = le_u32(b, at);
    g.codepoint = cp;
    const std::string where = "glyph " + (scalar_value(cp) ? code(cp) : "#" + std::to_string(cp)) + ": ";
    if (!scalar_value(cp) || (previous != ~char32_t{0} && cp <= previous)) {
        error = where + "code point not a character after the one before";
        return false;
    }
    g.x0 = le_u16(b, at + 4), g.y0 = le_u16(b, at + 6), g.x1 = le_u16(b, at + 8), g.y1 = le_u16(b, at + 10);
    if (g.x0 > g.x1 || g.y0 > g.y1 || g.x1 > p.width || g.y1 > p.height) {
        error = where + "box " + std::to_string(g.x0) + "," + std::to_string(g.y0) + " to " + std::to_string(g.x1) +
                "," + std::to_string(g.y1) + " is not a box inside the " + std::to_string(p.width) + "x" +
                std::to_string(p.height) + " atlas";
        return false;
    }
    g.xoff = le_f32(b, at + 12), g.yoff = le_f32(b, at + 16);
    g.xoff2 = le_f32(b, at + 20), g.yoff2 = le_f32(b, at + 24), g.xadvance = le_f32(b, at + 28);
    const float reach = kMaxGlyphReach * p.pixel_height;
    if (!within(g.xoff, -reach, reach) || !within(g.yoff, -reach, reach) || !within(g.xoff2, g.xoff, reach) ||
        !within(g.yoff2, g.yoff, reach) || !within(g.xadvance, 0, reach)) {
        error = where + "offsets or advance are not sizes near the pixel height";
        return false;
    }
    return true;
}

bool read_pair(std::string_view b, std::size_t at, const GlyphPage& p, const KerningPair* previous, KerningPair& k,
               std::string& error) {
    k.left = le_u32(b, at), k.right = le_u32(b, at + 4), k.adjust = le_f32(b, at + 8);
    const std::string where = "kerning pair " + code(k.left) + " " + code(k.right) + ": ";
    if (!find_glyph(p, k.left) || !find_glyph(p, k.right)) {
        error = where + "a character the page has no glyph for";
        return false;
    }
    if (previous && (k.left < previous->left || (k.left == previous->left && k.right <= previous->right))) {
        error = where + "not after the pair before";
        return false;
    }
    if (!within(k.adjust, -p.pixel_height, p.pixel_height)) {
        error = where + "adjustment is not within the pixel height";
        return false;
    }
    return true;
}

bool read_coverage(std::string_view frame, GlyphPage& p, std::string& error) {
    const std::size_t want = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
    if (ZSTD_getFrameContentSize(frame.data(), frame.size()) != want) {
        error = "coverage: the compressed frame does not hold " + std::to_string(p.width) + "x" +
                std::to_string(p.height) + " pixels";
        return false;
    }
    p.coverage.resize(want);
    const std::size_t n = ZSTD_decompress(p.coverage.data(), want, frame.data(), frame.size());
    if (ZSTD_isError(n) || n != want) {
        error = std::string("coverage: ") + (ZSTD_isError(n) ? ZSTD_getErrorName(n) : "short data");
        return false;
    }
    return true;
}

}  // namespace

bool decode_glyph_page(std::string_view bytes, GlyphPage& out, std::string& error) {
    GlyphPage p;
    std::uint32_t glyphs = 0, pairs = 0;
    if (!read_header(bytes, p, glyphs, pairs, error)) return false;
    std::size_t at = kGlyphPageHeaderBytes;
    p.glyphs.resize(glyphs);
    for (std::uint32_t i = 0; i < glyphs; ++i, at += kGlyphRecordBytes)
        if (!read_glyph(bytes, at, p, i ? p.glyphs[i - 1].codepoint : ~char32_t{0}, p.glyphs[i], error)) return false;
    if (!find_glyph(p, kGlyphFallback)) {
        error = "glyphs: no " + code(kGlyphFallback) + ", which stands for characters the page lacks";
        return false;
    }
    p.kerning.resize(pairs);
    for (std::uint32_t i = 0; i < pairs; ++i, at += kKerningRecordBytes)
        if (!read_pair(bytes, at, p, i ? &p.kerning[i - 1] : nullptr, p.kerning[i], error)) return false;
    if (!read_coverage(bytes.substr(at), p, error)) return false;
    out = std::move(p);
    return true;
}

const GlyphBox* find_glyph(const GlyphPage& page, char32_t codepoint) {
    const auto it = std::lower_bound(page.glyphs.begin(), page.glyphs.end(), codepoint,
                                     [](const GlyphBox& g, char32_t cp) { return g.codepoint < cp; });
    return it != page.glyphs.end() && it->codepoint == codepoint ? &*it : nullptr;
}

float find_kerning(const GlyphPage& page, char32_t left, char32_t right) {
    const auto it = std::lower_bound(page.kerning.begin(), page.kerning.end(), KerningPair{left, right, 0},
                                     [](const KerningPair& a, const KerningPair& b) {
                                         return a.left != b.left ? a.left < b.left : a.right < b.right;
                                     });
    return it != page.kerning.end() && it->left == left && it->right == right ? it->adjust : 0.0f;
}

}  // namespace eng
