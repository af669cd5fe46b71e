#include "platform/render/font.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/base/file_io.h"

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
constexpr int kGlyphPadding = 2;  // atlas pixels around each glyph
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

// stb_truetype trusts every offset it reads, so a font is checked before it is handed over:
// the table directory and the tables it reads lie inside the file, the glyph index (loca)
// stays inside the outlines (glyf), and the glyphs we bake nest no deeper than a real font's
// composites do (a glyph made of itself would recurse for ever).
class TrueTypeCheck {
public:
    // `size`: the file's own bytes, without the padding after them.
    TrueTypeCheck(const std::vector<unsigned char>& f, std::size_t size) : f_(f), size_(size) {}

    bool run(std::string& error) {
        try {
            tables();
            const std::uint32_t head = table("head", 54), hhea = table("hhea", 36), maxp = table("maxp", 6);
            const std::uint32_t cmap = table("cmap", 4);
            table("hmtx", 0);
            loca_ = table("loca", 0), glyf_ = table("glyf", 0);
            glyphs_ = u16(maxp + 4);
            long_loca_ = u16(head + 50) == 1;
            if (u16(head + 50) > 1) throw Bad("head: unknown glyph index format");
            if (len("loca") < (glyphs_ + 1u) * (long_loca_ ? 4u : 2u)) throw Bad("loca: shorter than its glyphs");
            for (std::uint32_t g = 0; g < glyphs_; ++g)
                if (glyph_start(g) > glyph_start(g + 1) || glyph_start(g + 1) > len("glyf")) throw Bad("loca: outside glyf");
            // The scale is the bake height over ascent minus descent.
            if (static_cast<std::int16_t>(u16(hhea + 4)) <= static_cast<std::int16_t>(u16(hhea + 6)))
                throw Bad("hhea: ascent not above descent");
            const std::uint32_t metrics = u16(hhea + 34);
            if (metrics == 0 || metrics > glyphs_ || len("hmtx") < 4u * metrics + 2u * (glyphs_ - metrics))
                throw Bad("hmtx: shorter than its glyphs");
            encodings(cmap);
            if (find("GPOS")) pair_kerning(table("GPOS", 10));
            points_.assign(glyphs_, kUnknown);
            heights_.assign(glyphs_, 0);
            return true;
        } catch (const Bad& e) {
            error = std::string("not a usable TrueType font (") + e.what() + ")";
            return false;
        }
    }

    // The glyph's composites at most kMaxNesting deep, each part inside glyf, no glyph made of
    // itself, and at most kMaxPoints outline points once its parts are put together (parts
    // used many times over multiply: a few small glyphs could otherwise stand for billions).
    bool glyph_ok(std::uint32_t glyph) {
        try {
            return points(glyph, 0) <= kMaxPoints;
        } catch (const Bad&) {
            return false;
        }
    }

private:
    static constexpr std::uint64_t kUnknown = ~0ull, kVisiting = ~0ull - 1, kTooMany = 1ull << 40;

    // Outline points of the glyph with its parts put together, kTooMany when broken or when
    // its parts nest deeper than kMaxNesting below `depth`. Counted once per glyph.
    std::uint64_t points(std::uint32_t glyph, int depth) {
        if (glyph >= glyphs_) return kTooMany;
        std::uint64_t& memo = points_[glyph];
        if (memo == kVisiting) return kTooMany;  // made of itself
        if (memo == kUnknown) {
            memo = kVisiting;
            int height = 0;
            const std::uint64_t n = count_points(glyph, height);
            points_[glyph] = std::min(n, kTooMany);
            heights_[glyph] = static_cast<std::uint8_t>(std::min(height, kMaxNesting + 1));
        }
        return depth + heights_[glyph] > kMaxNesting ? kTooMany : points_[glyph];
    }

    // `height`: how deep the glyph's parts nest below it.
    std::uint64_t count_points(std::uint32_t glyph, int& height) {
        const std::uint32_t at = glyph_start(glyph), end = glyph_start(glyph + 1);
        if (at == end) return 0;  // an empty glyph (the space)
        if (end - at < 10) return kTooMany;
        const auto contours = static_cast<std::int16_t>(u16(glyf_ + at));
        if (contours >= 0) {  // simple: its points after the last contour's end
            if (contours == 0) return 0;
            if (10u + 2u * static_cast<std::uint32_t>(contours) > end - at) return kTooMany;
            return 1 + u16(glyf_ + at + 10 + 2u * static_cast<std::uint32_t>(contours - 1));
        }
        std::uint64_t total = 0;
        for (std::uint32_t p = glyf_ + at + 10;;) {
            if (p + 4 > glyf_ + end) return kTooMany;
            const std::uint16_t flags = u16(p), part = u16(p + 2);
            total += points(part, 1);
            if (total > kMaxPoints) return kTooMany;
            height = std::max(height, 1 + heights_[part]);
            p += 4 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
            if (!(flags & 0x20)) return total;
        }
    }

    static constexpr int kMaxNesting = 8;
    static constexpr std::uint64_t kMaxPoints = 1 << 16;
    // Pair kerning is looked up for every two letters laid out: its lists stay short.
    static constexpr std::uint32_t kMaxLookups = 1024, kMaxPairTables = 1024;
    struct Bad : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct Record {
        std::uint32_t offset, length;
    };

    std::uint32_t u16(std::uint64_t at) const {
        if (at + 2 > size_) throw Bad("cut short");
        return static_cast<std::uint32_t>(f_[at] << 8 | f_[at + 1]);
    }
    std::uint32_t u32(std::uint64_t at) const { return u16(at) << 16 | u16(at + 2); }

    void tables() {
        const std::uint32_t version = u32(0);
        if (version != 0x00010000 && version != 0x74727565) throw Bad("only TrueType outlines are read");
        const std::uint32_t count = u16(4);
        if (12 + 16ull * count > size_) throw Bad("table directory cut short");
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t rec = 12 + 16ull * i;
            std::string tag(reinterpret_cast<const char*>(f_.data()) + rec, 4);
            for (char& c : tag)
                if (c < 0x20 || c > 0x7e) c = '?';  // said in the error line
            const Record r{u32(rec + 8), u32(rec + 12)};
            if (std::uint64_t(r.offset) + r.length > size_) throw Bad(tag + " table runs past the end of the file");
            tables_.push_back({tag, r});
        }
    }
    const Record* find(const char* tag) const {
        for (auto& [t, r] : tables_)
            if (t == tag) return &r;
        return nullptr;
    }
    std::uint32_t table(const char* tag, std::uint32_t at_least) const {
        const Record* r = find(tag);
        if (!r) throw Bad(std::string("no ") + tag + " table");
        if (r->length < at_least) throw Bad(std::string(tag) + " table too short");
        return r->offset;
    }
    std::uint32_t len(const char* tag) const { return find(tag)->length; }
    std::uint32_t glyph_start(std::uint32_t g) const {
        return long_loca_ ? u32(loca_ + 4ull * g) : 2 * u16(loca_ + 2ull * g);
    }
    // Every character map lies inside cmap, with the length its format declares.
    void encodings(std::uint32_t cmap) const {
        const std::uint32_t size = len("cmap"), count = u16(cmap + 2);
        if (4u + 8u * count > size) throw Bad("cmap: cut short");
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t at = u32(cmap + 4 + 8ull * i + 4);
            if (at + 8ull > size) throw Bad("cmap: a map outside the table");
            const std::uint32_t format = u16(cmap + at);
            const std::uint64_t length = format >= 8 ? u32(cmap + at + 4) : u16(cmap + at + 2);
            if (at + length > size) throw Bad("cmap: a map runs past the table");
            if (format == 4 && 16 + 4ull * u16(cmap + at + 6) > length) throw Bad("cmap: segments past the map");
            if ((format == 12 || format == 13) && 16 + 12ull * u32(cmap + at + 12) > length)
                throw Bad("cmap: groups past the map");
        }
    }
    // Kerning by class keeps a value for every two classes it declares: those values, and the
    // lists of lookups and tables that lead to them, lie inside GPOS.
    void pair_kerning(std::uint32_t gpos) const {
        const std::uint64_t size = len("GPOS");
        const auto inside = [&](std::uint64_t offset, std::uint64_t bytes, const char* what) {
            if (offset + bytes > size) throw Bad(std::string("GPOS: ") + what + " outside the table");
        };
        const std::uint64_t list = u16(gpos + 8);
        inside(list, 2, "lookup list");
        const std::uint32_t lookups = u16(gpos + list);
        if (lookups > kMaxLookups) throw Bad("GPOS: too many lookups");
        inside(list, 2 + 2ull * lookups, "lookup list");
        std::uint32_t pair_tables = 0;
        for (std::uint32_t i = 0; i < lookups; ++i) {
            const std::uint64_t lookup = list + u16(gpos + list + 2 + 2 * i);
            inside(lookup, 6, "lookup");
            if (u16(gpos + lookup) != 2) continue;  // only pair adjustments are read
            const std::uint32_t subtables = u16(gpos + lookup + 4);
            if ((pair_tables += subtables) > kMaxPairTables) throw Bad("GPOS: too many pair adjustments");
            inside(lookup, 6 + 2ull * subtables, "lookup");
            for (std::uint32_t k = 0; k < subtables; ++k) {
                const std::uint64_t sub = lookup + u16(gpos + lookup + 6 + 2 * k);
                inside(sub, 10, "pair adjustment");
                if (u16(gpos + sub) != 2) continue;
                inside(sub, 16, "pair adjustment");
                const bool read = u16(gpos + sub + 4) == 4 && u16(gpos + sub + 6) == 0;  // kerning only
                if (read) inside(sub, 16 + 2ull * u16(gpos + sub + 12) * u16(gpos + sub + 14), "class pairs");
            }
        }
    }

    const std::vector<unsigned char>& f_;
    std::size_t size_;
    std::vector<std::pair<std::string, Record>> tables_;
    std::vector<std::uint64_t> points_;  // per glyph, once counted
    std::vector<std::uint8_t> heights_;
    std::uint32_t loca_ = 0, glyf_ = 0, glyphs_ = 0;
    bool long_loca_ = false;
};

// Zero bytes after the file: a simple glyph that lies about its point count reads at most
// this far past its start (65535 points of 5 bytes, flags and instructions).
constexpr std::size_t kOutlinePadding = 640 * 1024;
constexpr std::size_t kMaxFontBytes = 32 << 20;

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

namespace {

// The pixels the baked ranges' glyph boxes take with their padding, as stbtt_PackFontRanges
// asks for them (a missing glyph once).
long long padded_glyph_area(const stbtt_fontinfo& info, float scale, int padding) {
    long long area = 0;
    bool missing_counted = false;
    for (const Range& r : kRanges)
        for (int cp = r.first; cp < r.first + r.count; ++cp) {
            const int glyph = stbtt_FindGlyphIndex(&info, cp);
            if (glyph == 0 && std::exchange(missing_counted, true)) continue;
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, 0, 0, &x0, &y0, &x1, &y1);
            area += static_cast<long long>(x1 - x0 + padding) * (y1 - y0 + padding);
        }
    return area;
}

}  // namespace

bool Font::load(const std::string& ttf_path, float bake_pixel_height, std::string& error) {
    std::string text;
    if (const FileRead r = read_file(ttf_path, kMaxFontBytes, text); !r.ok()) {
        error = "font " + r.error;
        return false;
    }
    std::vector<unsigned char> bytes(text.begin(), text.end());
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
    if (ttf.size() > kMaxFontBytes) {
        error = "not a TrueType font (larger than " + std::to_string(kMaxFontBytes) + " bytes)";
        return false;
    }
    const std::size_t real_size = ttf.size();
    ttf.resize(real_size + kOutlinePadding, 0);
    auto b = std::make_unique<Baked>();
    b->ttf = std::move(ttf);
    TrueTypeCheck check(b->ttf, real_size);
    if (!check.run(error)) return false;
    const int offset = 0;
    if (!stbtt_InitFont(&b->info, b->ttf.data(), offset)) {
        error = "not a TrueType font";
        return false;
    }
    for (const Range& r : kRanges)
        for (int cp = r.first; cp < r.first + r.count; ++cp)
            if (!check.glyph_ok(static_cast<std::uint32_t>(stbtt_FindGlyphIndex(&b->info, cp)))) {
                char code[8];
                std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(cp));
                error = std::string("not a usable TrueType font (the glyph of U+") + code + " is broken)";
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
    // Sizes smaller than the glyphs' boxes together cannot hold them: skipped unbaked, the
    // same atlas comes out of fewer failed bakes.
    const long long glyph_area = padded_glyph_area(b->info, b->font_scale, kGlyphPadding);
    for (;; (w <= h ? w : h) *= 2) {
        if (static_cast<long long>(w) * h < glyph_area && !(w >= 4096 && h >= 4096)) continue;
        coverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, coverage.data(), w, h, 0, kGlyphPadding, nullptr)) {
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
    ++bakes_;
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
    out.reserve(utf8.size());  // at most a quad a byte: a new text grows its buffer once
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
