#include "platform/render/font.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/file_io.h"
#include "platform/render/glyph_page.h"

namespace eng {

namespace {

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
    GlyphPage page;
    Image atlas;

    // The glyph drawn for a codepoint, or nullptr for characters that take no room.
    const GlyphBox* glyph(char32_t cp) const {
        if (cp == '\r') return nullptr;
        if (cp == '\t') cp = ' ';
        const GlyphBox* g = find_glyph(page, cp);
        return g ? g : find_glyph(page, kGlyphFallback);  // the page is refused without it
    }
    // Kerning between two glyphs, atlas pixels; 0 at the start of a line.
    float kern(const GlyphBox* prev, const GlyphBox* next) const {
        return prev ? find_kerning(page, prev->codepoint, next->codepoint) : 0.0f;
    }
    // Advance width of one line, atlas pixels.
    float line_width(std::string_view line) const {
        float pen = 0;
        const GlyphBox* prev = nullptr;
        for (std::size_t i = 0; i < line.size();) {
            const GlyphBox* g = glyph(next_codepoint(line, i));
            if (!g) continue;
            pen += kern(prev, g) + g->xadvance;
            prev = g;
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

bool Font::load(const std::string& path, std::string& error) {
    std::string bytes;
    if (const FileRead r = read_file(path, kMaxGlyphPageBytes, bytes); !r.ok()) {
        error = "font " + r.error;
        return false;
    }
    if (!load_from_memory(bytes, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool Font::load_from_memory(std::string_view bytes, std::string& error) {
    auto b = std::make_unique<Baked>();
    if (!decode_glyph_page(bytes, b->page, error)) return false;
    // White glyphs with the coverage in alpha, as the renderer tints them.
    b->atlas.width = b->page.width;
    b->atlas.height = b->page.height;
    const std::vector<std::uint8_t>& coverage = b->page.coverage;
    b->atlas.rgba.resize(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        std::memset(&b->atlas.rgba[i * 4], 255, 3);
        b->atlas.rgba[i * 4 + 3] = coverage[i];
    }
    b->page.coverage = {};  // the atlas holds it now
    baked_ = std::move(b);
    ++bakes_;
    texture_ = 0;  // the old texture shows the old atlas
    return true;
}

float Font::line_spacing(float height_world) const {
    if (!baked_) return 0;
    return baked_->page.line_spacing * height_world / baked_->page.pixel_height;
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
    return widest * height_world / b.page.pixel_height;
}

void Font::layout(std::string_view utf8, float height_world, float align, std::vector<GlyphQuad>& out) const {
    out.clear();
    if (!baked_) return;
    out.reserve(utf8.size());  // at most a quad a byte: a new text grows its buffer once
    const Baked& b = *baked_;
    const float k = height_world / b.page.pixel_height;  // atlas pixels to world units
    const float iw = 1.0f / static_cast<float>(b.atlas.width), ih = 1.0f / static_cast<float>(b.atlas.height);

    int lines = 1;
    for (char c : utf8) lines += c == '\n';
    const float spacing = b.page.line_spacing * k;
    // Baseline of the first line: its ascender-to-descender box sits at the block's top.
    float baseline = height_world / 2 + spacing * static_cast<float>(lines - 1) / 2 - b.page.ascent * k;

    for_each_line(utf8, [&](std::string_view line) {
        float pen = -align * b.line_width(line);  // atlas pixels
        const GlyphBox* prev = nullptr;
        for (std::size_t i = 0; i < line.size();) {
            const GlyphBox* glyph = b.glyph(next_codepoint(line, i));
            if (!glyph) continue;
            pen += b.kern(prev, glyph);
            const GlyphBox& g = *glyph;
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                const float x0 = (pen + g.xoff) * k, x1 = (pen + g.xoff2) * k;
                const float y_top = baseline - g.yoff * k, y_bottom = baseline - g.yoff2 * k;
                const float s0 = g.x0 * iw, s1 = g.x1 * iw, t0 = g.y0 * ih, t1 = g.y1 * ih;
                out.push_back({{{x0, y_bottom}, {x1, y_bottom}, {x1, y_top}, {x0, y_top}},
                               {{s0, t1}, {s1, t1}, {s1, t0}, {s0, t0}}});
            }
            pen += g.xadvance;
            prev = glyph;
        }
        baseline -= spacing;
    });
}

}  // namespace eng
