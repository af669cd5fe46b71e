#include "platform/render/font.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Both stb parts stay private to this file, so an atlas tool with its own copy can link with us.
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace eng {

namespace {

struct Range {
    int first, count;
};
// Printable ASCII, then the Latin-1 block (accented letters for names and greetings).
constexpr std::array<Range, 2> kRanges{{{32, 95}, {160, 96}}};
constexpr char32_t kFallback = '?';
constexpr char32_t kInvalid = 0xFFFD;

// Decodes one UTF-8 sequence at s[i] and advances i; malformed input yields U+FFFD and
// consumes one byte, so every string terminates.
char32_t next_codepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra;
    char32_t cp, min;
    if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
        ++i;
        return kInvalid;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return kInvalid;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kInvalid;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kInvalid;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace

struct Font::Baked {
    std::vector<unsigned char> ttf;  // stbtt_fontinfo points into it
    stbtt_fontinfo info{};
    float pixel_height = 0;
    float font_scale = 0;   // font units to atlas pixels
    float ascent_px = 0;    // above the baseline, atlas pixels
    float line_gap_px = 0;  // ascent - descent + line gap
    Image atlas;
    std::array<stbtt_packedchar, 256> chars{};
    std::array<int, 256> glyph_index{};  // font glyph per codepoint, for kerning
    std::array<bool, 256> baked{};

    // The atlas slot drawn for a codepoint, or -1 for characters that take no room.
    int slot(char32_t cp) const {
        if (cp == '\r') return -1;
        if (cp == '\t') cp = ' ';
        if (cp < 256 && baked[cp]) return static_cast<int>(cp);
        return static_cast<int>(kFallback);
    }
    const stbtt_packedchar& glyph(int slot) const { return chars[static_cast<std::size_t>(slot)]; }
    // Kerning between two slots, atlas pixels; 0 at the start of a line.
    float kern(int prev, int next) const {
        if (prev < 0) return 0;
        return font_scale * static_cast<float>(stbtt_GetGlyphKernAdvance(
                                &info, glyph_index[static_cast<std::size_t>(prev)],
                                glyph_index[static_cast<std::size_t>(next)]));
    }
    // Advance width of one line, atlas pixels.
    float line_width(std::string_view line) const {
        float pen = 0;
        int prev = -1;
        for (std::size_t i = 0; i < line.size();) {
            const int s = slot(next_codepoint(line, i));
            if (s < 0) continue;
            pen += kern(prev, s) + glyph(s).xadvance;
            prev = s;
        }
        return pen;
    }
};

Font::Font() = default;
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

bool Font::loaded() const { return baked_ != nullptr; }

const Image& Font::atlas_image() const {
    static const Image empty;
    return baked_ ? baked_->atlas : empty;
}

bool Font::load(const std::string& ttf_path, float bake_pixel_height, std::string& error) {
    std::FILE* f = std::fopen(ttf_path.c_str(), "rb");
    if (!f) {
        error = "cannot open font " + ttf_path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[64 * 1024];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    const bool read_failed = std::ferror(f) != 0;
    std::fclose(f);
    if (read_failed) {
        error = "cannot read font " + ttf_path;
        return false;
    }
    if (!load_from_memory(std::move(bytes), bake_pixel_height, error)) {
        error = ttf_path + ": " + error;
        return false;
    }
    return true;
}

bool Font::load_from_memory(std::vector<unsigned char> ttf, float bake_pixel_height, std::string& error) {
    if (!(bake_pixel_height >= 4 && bake_pixel_height <= 512)) {
        error = "bake height must be between 4 and 512 pixels";
        return false;
    }
    // stb_truetype trusts the tables it reads, so check the container before handing it over.
    if (ttf.size() < 12) {
        error = "not a TrueType font (too short)";
        return false;
    }
    const int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    auto b = std::make_unique<Baked>();
    b->ttf = std::move(ttf);
    if (offset < 0 || !stbtt_InitFont(&b->info, b->ttf.data(), offset)) {
        error = "not a TrueType font";
        return false;
    }
    b->pixel_height = bake_pixel_height;
    b->font_scale = stbtt_ScaleForPixelHeight(&b->info, bake_pixel_height);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&b->info, &ascent, &descent, &gap);
    b->ascent_px = static_cast<float>(ascent) * b->font_scale;
    b->line_gap_px = static_cast<float>(ascent - descent + gap) * b->font_scale;

    // Smallest power-of-two atlas that holds every glyph; 2 px padding keeps scaled-down text
    // from sampling its neighbours.
    std::vector<unsigned char> coverage;
    std::array<stbtt_packedchar, 256> packed{};
    int w = 128, h = 128;
    for (;;) {
        coverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, coverage.data(), w, h, 0, 2, nullptr)) {
            error = "cannot start packing glyphs";
            return false;
        }
        stbtt_pack_range ranges[kRanges.size()];
        for (std::size_t r = 0; r < kRanges.size(); ++r) {
            ranges[r] = {};
            ranges[r].font_size = bake_pixel_height;
            ranges[r].first_unicode_codepoint_in_range = kRanges[r].first;
            ranges[r].num_chars = kRanges[r].count;
            ranges[r].chardata_for_range = &packed[static_cast<std::size_t>(kRanges[r].first)];
        }
        const int ok = stbtt_PackFontRanges(&pack, b->ttf.data(), offset, ranges, static_cast<int>(kRanges.size()));
        stbtt_PackEnd(&pack);
        if (ok) break;
        if (w >= 4096 && h >= 4096) {
            error = "glyphs do not fit a 4096x4096 atlas; bake at a smaller height";
            return false;
        }
        (w <= h ? w : h) *= 2;
    }

    for (const Range& r : kRanges) {
        for (int cp = r.first; cp < r.first + r.count; ++cp) {
            const auto i = static_cast<std::size_t>(cp);
            b->chars[i] = packed[i];
            b->glyph_index[i] = stbtt_FindGlyphIndex(&b->info, cp);
            b->baked[i] = true;
        }
    }
    b->atlas.width = w;
    b->atlas.height = h;
    b->atlas.rgba.resize(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        std::memset(&b->atlas.rgba[i * 4], 255, 3);
        b->atlas.rgba[i * 4 + 3] = coverage[i];
    }
    baked_ = std::move(b);
    texture_ = 0;  // the old texture shows the old atlas
    return true;
}

float Font::line_spacing(float height_world) const {
    if (!baked_) return 0;
    return baked_->line_gap_px * height_world / baked_->pixel_height;
}

namespace {

// Calls line(begin, end) for each '\n'-separated line.
template <typename F>
void for_each_line(std::string_view s, F&& line) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = s.find('\n', start);
        line(s.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) return;
        start = nl + 1;
    }
}

}  // namespace

float Font::measure(std::string_view utf8, float height_world) const {
    if (!baked_) return 0;
    const Baked& b = *baked_;
    float widest = 0;
    for_each_line(utf8, [&](std::string_view line) { widest = std::max(widest, b.line_width(line)); });
    return widest * height_world / b.pixel_height;
}

void Font::layout(std::string_view utf8, float height_world, float align, std::vector<GlyphQuad>& out) const {
    out.clear();
    if (!baked_) return;
    const Baked& b = *baked_;
    const float k = height_world / b.pixel_height;  // atlas pixels to world units
    const float iw = 1.0f / static_cast<float>(b.atlas.width), ih = 1.0f / static_cast<float>(b.atlas.height);

    int lines = 1;
    for (char c : utf8) lines += c == '\n';
    const float spacing = b.line_gap_px * k;
    // Baseline of the first line: its ascender-to-descender box sits at the block's top.
    float baseline = height_world / 2 + spacing * static_cast<float>(lines - 1) / 2 - b.ascent_px * k;

    for_each_line(utf8, [&](std::string_view line) {
        float pen = -align * b.line_width(line);  // atlas pixels
        int prev = -1;
        for (std::size_t i = 0; i < line.size();) {
            const int s = b.slot(next_codepoint(line, i));
            if (s < 0) continue;
            pen += b.kern(prev, s);
            const stbtt_packedchar& g = b.glyph(s);
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                const float x0 = (pen + g.xoff) * k, x1 = (pen + g.xoff2) * k;
                const float y_top = baseline - g.yoff * k, y_bottom = baseline - g.yoff2 * k;
                const float s0 = g.x0 * iw, s1 = g.x1 * iw, t0 = g.y0 * ih, t1 = g.y1 * ih;
                out.push_back({{{x0, y_bottom}, {x1, y_bottom}, {x1, y_top}, {x0, y_top}},
                               {{s0, t1}, {s1, t1}, {s1, t0}, {s0, t0}}});
            }
            pen += g.xadvance;
            prev = s;
        }
        baseline -= spacing;
    });
}

}  // namespace eng
