// Baking glyph pages, reading them and laying out text; no GL needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <unistd.h>

#include "bake_glyphs.h"
#include "platform/render/font.h"
#include "platform/render/glyph_page.h"

namespace eng {
namespace {

std::string source_dir() { return ENG_SOURCE_DIR; }
std::string page_path() { return source_dir() + "/content/fonts/DejaVuSans-Bold.glyphs"; }
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
std::vector<unsigned char> ttf() {
    const std::string b = file_bytes(source_dir() + "/content/fonts/DejaVuSans-Bold.ttf");
    return {b.begin(), b.end()};
}
// A page of a few characters, baked from the shipped font: small enough to break field by field.
std::string small_page(float height = 32) {
    GlyphPage page;
    std::string error;
    EXPECT_TRUE(bakefont::bake_glyphs(ttf(), {' ', '?', 'A', 'V'}, height, page, error)) << error;
    return bakefont::encode_glyph_page(page);
}

// Starts inside out, so the first corner sets all four sides. With no quads it stays that way,
// left far greater than right.
struct Extent {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};

Extent extent(const std::vector<GlyphQuad>& quads) {
    Extent e;
    for (const GlyphQuad& q : quads)
        for (const Vec2& c : q.corners) {
            e.left = std::min(e.left, c.x), e.right = std::max(e.right, c.x);
            e.bottom = std::min(e.bottom, c.y), e.top = std::max(e.top, c.y);
        }
    return e;
}

class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font = new Font;
        std::string error;
        if (!font->load(page_path(), error)) {
            delete font;
            font = nullptr;
            load_error = error;
        }
    }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    void SetUp() override {
        if (!font) GTEST_SKIP() << "no test font: " << load_error;
    }
    std::vector<GlyphQuad> layout(std::string_view s, float h = 1, float align = 0) {
        std::vector<GlyphQuad> out;
        font->layout(s, h, align, out);
        return out;
    }

    // Static because GoogleTest makes a new fixture object for each test.
    static Font* font;
    static std::string load_error;
};
Font* FontTest::font = nullptr;
std::string FontTest::load_error;

TEST_F(FontTest, atlas_is_a_power_of_two_with_white_glyph_coverage) {
    const Image& a = font->atlas_image();
    ASSERT_TRUE(a.valid());
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 300 & 299 is
    // 296.
    EXPECT_EQ(a.width & (a.width - 1), 0);
    EXPECT_EQ(a.height & (a.height - 1), 0);
    int covered = 0;
    // Four bytes a pixel: the colour stays at full white and the glyph's shape is in the alpha
    // byte.
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        ASSERT_EQ(a.rgba[i], 255);
        covered += a.rgba[i + 3] > 0;
    }
    // More than a twentieth of the pixels must be touched, so an atlas baked empty or nearly so
    // fails; at 512 x 512 that is over 13107 pixels.
    EXPECT_GT(covered, a.width * a.height / 20);
}

// The atlas is the first of 128x128, 256x128, 256x256, ... that holds every glyph of the
// charset at the bake height, up to 2048x2048.
TEST(FontBake, each_height_gets_the_smallest_doubling_atlas_that_holds_its_glyphs) {
    struct Case {
        float height;
        int width, atlas_height;
    };
    std::vector<char32_t> chars;
    std::string error;
    ASSERT_TRUE(bakefont::read_charset(file_bytes(source_dir() + "/content/fonts/charset.txt"), chars, error)) << error;
    for (const Case c : {Case{8, 128, 128}, Case{16, 256, 128}, Case{24, 256, 256}, Case{40, 512, 256},
                         Case{64, 512, 512}, Case{100, 1024, 1024}}) {
        SCOPED_TRACE(c.height);
        GlyphPage page;
        ASSERT_TRUE(bakefont::bake_glyphs(ttf(), chars, c.height, page, error)) << error;
        EXPECT_EQ(page.width, c.width);
        EXPECT_EQ(page.height, c.atlas_height);
    }
    // Past the largest atlas a page may have, the baker says so rather than cut glyphs off.
    GlyphPage page;
    EXPECT_FALSE(bakefont::bake_glyphs(ttf(), chars, 300, page, error));
    EXPECT_EQ(error, "the glyphs do not fit a 2048 pixel square atlas; bake them smaller");
}

// The shipped page is what the baker makes of the font and charset.txt today: after an edit
// of the charset, content/tools/bake_font.sh bakes it again.
TEST(FontBake, committed_page_is_baked_from_the_charset) {
    std::vector<char32_t> chars;
    GlyphPage page;
    std::string error;
    ASSERT_TRUE(bakefont::read_charset(file_bytes(source_dir() + "/content/fonts/charset.txt"), chars, error)) << error;
    ASSERT_TRUE(bakefont::bake_glyphs(ttf(), chars, 64, page, error)) << error;
    EXPECT_TRUE(bakefont::encode_glyph_page(page) == file_bytes(page_path()))
        << "content/fonts/DejaVuSans-Bold.glyphs is stale: run content/tools/bake_font.sh";
}

TEST(FontBake, charset_lines_are_codes_or_ranges_and_anything_else_is_refused_by_line) {
    struct Case {
        const char* text;
        std::vector<char32_t> chars;  // empty: refused
        const char* says;
    };
    const Case cases[] = {
        {"U+003F\n", {'?'}, ""},
        {"# note\n\n  U+0041-U+0043 letters\nU+003F\nU+0042\n", {'?', 'A', 'B', 'C'}, ""},
        {"U+003F\nU+2026 \xE2\x80\xA6 ellipsis\r\n", {'?', 0x2026}, ""},
        {"U+0041\n", {}, "no U+003F"},
        {"U+003F\nu+0041\n", {}, "line 2: \"u+0041\""},
        {"U+003F\nU+0043-U+0041\n", {}, "line 2"},
        {"U+003F\nU+D800\n", {}, "line 2"},
        {"U+003F\nU+110000\n", {}, "line 2"},
        {"U+003F\nU+001F\n", {}, "line 2"},
        {"U+003F\nA\n", {}, "line 2: \"A\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<char32_t> got;
        std::string error;
        EXPECT_EQ(bakefont::read_charset(c.text, got, error), !c.chars.empty());
        EXPECT_EQ(got, c.chars);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    GlyphPage page;
    std::string error;
    EXPECT_FALSE(bakefont::bake_glyphs(ttf(), {'?', 0x1F682}, 32, page, error));  // no train in the font
    EXPECT_EQ(error, "the font has no glyph for U+1F682");
}

TEST_F(FontTest, width_grows_with_the_text_and_with_the_height) {
    float previous = 0;
    for (std::string_view s : {"W", "Wa", "Wag", "Wago", "Wagon"}) {
        // Each string extends the one before it, so previous is where the shorter text ended; the
        // new letter's drawn edge must pass that point as well as the advance.
        const float w = font->measure(s, 1);
        EXPECT_GT(w, previous) << s;
        EXPECT_GT(extent(layout(s)).right, previous) << s;
        previous = w;
    }
    EXPECT_FLOAT_EQ(font->measure("Wagon", 3), 3 * font->measure("Wagon", 1));
    EXPECT_EQ(font->measure("", 1), 0);
    EXPECT_TRUE(layout("").empty());
    EXPECT_TRUE(layout("   ").empty());  // spaces take room but draw nothing
    EXPECT_GT(font->measure("   ", 1), 0);
}

TEST_F(FontTest, layout_extents_match_measure_for_each_alignment) {
    const float h = 0.8f;
    for (std::string_view s : {"Hello", "Toy Train", "MMMM", "il1"}) {
        const float w = font->measure(s, h);
        // align is the share of the width that lies left of the anchor: a text 2 wide runs from 0
        // to 2 at 0, from -1 to 1 at 0.5, and from -2 to 0 at 1.
        for (float align : {0.0f, 0.5f, 1.0f}) {
            const Extent e = extent(layout(s, h, align));
            // Glyph boxes differ from advances only by the side bearings of the end letters.
            EXPECT_NEAR(e.left, -align * w, 0.12f * h) << s << " align " << align;
            EXPECT_NEAR(e.right, (1 - align) * w, 0.12f * h) << s << " align " << align;
        }
    }
}

TEST_F(FontTest, a_line_is_centred_vertically_on_the_anchor) {
    // A height of 2 gives the line the band from -1 to 1 around the anchor.
    const float h = 2;
    const Extent tall = extent(layout("Hg", h));  // cap height and a descender
    EXPECT_LE(tall.top, h / 2 + 0.01f);
    EXPECT_GE(tall.bottom, -h / 2 - 0.01f);
    // Text drawn far too small would also fit the band, so the letters must fill at least 1.2 of
    // its 2 units.
    EXPECT_GT(tall.top - tall.bottom, 0.6f * h);
    // Capitals sit a little above the centre, but cover it.
    const Extent caps = extent(layout("H", h));
    EXPECT_GT(caps.top, 0);
    EXPECT_LT(caps.bottom, 0);
}

TEST_F(FontTest, glyph_uvs_lie_in_the_atlas_and_follow_the_corners) {
    for (const GlyphQuad& q : layout("Ça roule, Zoë!")) {
        for (const Vec2& uv : q.uv) {
            EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << uv.x << ", " << uv.y;
        }
        // Bottom corners sample lower image rows (larger v) than the top ones.
        EXPECT_GT(q.uv[0].y, q.uv[3].y);
        // Together these fix the corner order that uv shares: 0 and 1 are the bottom left and
        // right, 2 lies above 1, and 3 above 0.
        EXPECT_GT(q.uv[1].x, q.uv[0].x);
        EXPECT_GT(q.corners[2].y, q.corners[1].y);
    }
}

TEST_F(FontTest, the_letters_and_punctuation_of_six_languages_have_their_own_glyphs) {
    const auto question = layout("?");
    for (std::string_view c : {"é", "Ä", "ö", "ß", "ñ", "¿", "¡", "ç", "Œ", "œ", "ã", "õ", "«", "»", "‘", "’", "“",
                               "”", "„", "…", "–", "—", "Ÿ", "ÿ", "Ì", "ª", "º"}) {
        const auto one = layout(c);
        ASSERT_EQ(one.size(), 1u) << c;
        EXPECT_NE(one[0].uv[0], question[0].uv[0]) << c;
    }
    EXPECT_EQ(layout("Ä\xC3\xB6ß").size(), 3u);
}

TEST_F(FontTest, unknown_or_malformed_text_draws_question_marks_and_never_overruns) {
    struct Case {
        const char* name;
        std::string text;
        // A plain text that must measure the same and draw the same glyphs.
        std::string same_as;
    };
    // A well-formed character outside the atlas costs one question mark, a malformed sequence one
    // for each byte: the three bytes F0 9F 9A give three. The split literals stop a hex escape
    // from swallowing the letter after it, and the explicit lengths keep the embedded nul.
    const Case cases[] = {
        {"outside the atlas", "a\xE2\x98\x83" "b", "a?b"},  // snowman
        {"emoji", "\xF0\x9F\x9A\x82", "?"},
        {"lone continuation byte", "\x80", "?"},
        {"truncated two-byte", "a\xC3", "a?"},
        {"truncated four-byte", "\xF0\x9F\x9A", "???"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"invalid lead byte", "\xFF" "x", "?x"},
        {"control character", std::string("a\x01", 2), "a?"},
        {"embedded nul", std::string("a\0b", 3), "a?b"},
        {"carriage return is ignored", "a\r\nb", "a\nb"},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(font->measure(c.text, 1), font->measure(c.same_as, 1)) << c.name;
        const auto got = layout(c.text), want = layout(c.same_as);
        ASSERT_EQ(got.size(), want.size()) << c.name;
        // Equal atlas positions mean the same glyph, which equal widths alone would not prove.
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].uv[0], want[i].uv[0]) << c.name;
    }
}

TEST_F(FontTest, new_lines_stack_downwards_and_the_block_stays_centred) {
    const float h = 1;
    const auto two = layout("A\nA", h, 0.5f);
    ASSERT_EQ(two.size(), 2u);
    // Both quads are the same letter, so the difference between matching corners is the line
    // distance alone; positive means the second line is lower.
    const float dy = two[0].corners[0].y - two[1].corners[0].y;
    EXPECT_NEAR(dy, font->line_spacing(h), 1e-4f);
    EXPECT_GT(dy, h * 0.9f);
    const Extent one = extent(layout("A", h, 0.5f)), block = extent(two);
    // top + bottom is twice the distance of the middle from the anchor: 0.4 and -0.3 give 0.1 for
    // a middle at 0.05. The block may be off by what a single line is, plus a little.
    EXPECT_NEAR(block.top + block.bottom, 0, 0.02f + std::abs(one.top + one.bottom));
    // Widest line decides the measure; each line is aligned on its own.
    EXPECT_FLOAT_EQ(font->measure("A\nAAA", h), font->measure("AAA", h));
    // Quads come in reading order, so the first is the lone A of the upper line.
    const auto mixed = layout("A\nAAA", h, 0.5f);
    EXPECT_NEAR(mixed[0].corners[0].x, layout("A", h, 0.5f)[0].corners[0].x, 1e-5f);
}

TEST(FontLoad, bad_files_fail_with_the_path_and_keep_the_loaded_font) {
    Font f;
    std::string error;
    EXPECT_FALSE(f.load("/no/such/font.glyphs", error));
    EXPECT_NE(error.find("/no/such/font.glyphs"), std::string::npos) << error;
    EXPECT_FALSE(f.loaded());

    const std::string junk = testing::TempDir() + "ttw_" + std::to_string(getpid()) + "_junk.glyphs";
    std::ofstream(junk) << "this is not a font, not even close to one";
    error.clear();
    EXPECT_FALSE(f.load(junk, error));
    EXPECT_EQ(error, junk + ": header: not a glyph page (TTFONT1)");
    std::remove(junk.c_str());

    ASSERT_TRUE(f.load(page_path(), error)) << error;
    f.set_texture(7);
    const float w = f.measure("Train", 1);
    EXPECT_FALSE(f.load_from_memory({}, error));
    EXPECT_FALSE(f.load(source_dir() + "/content/fonts", error));  // a folder
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(f.texture(), 7u);
    EXPECT_FLOAT_EQ(f.measure("Train", 1), w);
}

TEST(FontLoad, kerning_from_the_page_pulls_pairs_together) {
    Font f;
    std::string error;
    ASSERT_TRUE(f.load_from_memory(small_page(), error)) << error;
    EXPECT_LT(f.measure("AV", 1), f.measure("A", 1) + f.measure("V", 1) - 0.02f);
    EXPECT_FLOAT_EQ(f.measure("A A", 1), 2 * f.measure("A", 1) + f.measure(" ", 1));
    EXPECT_FLOAT_EQ(f.measure("AB", 1), f.measure("A?", 1));  // 'B' is not on the page
}

void put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}
void put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v), b[at + 1] = static_cast<char>(v >> 8);
}
void put_float(std::string& b, std::size_t at, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    put32(b, at, bits);
}

// Each case breaks one field of a small page (' ', '?', 'A', 'V' at 32 px: glyph records from
// byte 36, 32 bytes each, 'A' the third; then the kerning pairs); the page is refused with the
// field named, and the font loaded before stays.
TEST(FontLoad, crafted_pages_are_refused_naming_the_field_and_keep_the_loaded_font) {
    using Edit = std::function<void(std::string&)>;
    const std::size_t A = 36 + 2 * 32, pairs = 36 + 4 * 32;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Edit edit;
        const char* says;
    };
    const Case cases[] = {
        {"another format", [](std::string& b) { b[6] = '2'; }, "header: not a glyph page (TTFONT1)"},
        {"atlas of no width", [](std::string& b) { put32(b, 8, 0); }, "header: atlas 0x"},
        {"atlas too tall", [](std::string& b) { put32(b, 12, 2049); }, "header: atlas 128x2049 is not 1 to 2048"},
        {"pixel height not a number", [&](std::string& b) { put_float(b, 16, nan); }, "header: pixel height"},
        {"pixel height huge", [](std::string& b) { put_float(b, 16, 1e30f); }, "header: pixel height"},
        {"ascent below the baseline", [](std::string& b) { put_float(b, 20, -3); }, "header: ascent or line spacing"},
        {"line spacing infinite", [](std::string& b) { put_float(b, 24, INFINITY); }, "header: ascent or line spacing"},
        {"no glyphs", [](std::string& b) { put32(b, 28, 0); }, "header: 0 glyphs"},
        {"too many glyphs", [](std::string& b) { put32(b, 28, 8193); }, "header: 8193 glyphs"},
        {"more glyphs than the file", [](std::string& b) { put32(b, 28, 8000); }, "header: the file ends inside"},
        {"too many kerning pairs", [](std::string& b) { put32(b, 32, 1u << 30); }, "kerning pairs (at most"},
        {"glyph box x0 > x1", [&](std::string& b) { put16(b, A + 4, 200), put16(b, A + 8, 10); },
         "glyph U+0041: box 200,"},
        {"glyph box past the atlas", [&](std::string& b) { put16(b, A + 8, 60000); },
         "glyph U+0041: box 2,2 to 60000,23 is not a box inside the 128x128 atlas"},
        {"glyph box y0 > y1", [&](std::string& b) { put16(b, A + 6, 65535); }, "glyph U+0041: box"},
        {"code points out of order", [&](std::string& b) { put32(b, A, 0x30); },
         "glyph U+0030: code point not a character after the one before"},
        {"code point a surrogate", [&](std::string& b) { put32(b, A, 0xD800); }, "glyph #55296: code point"},
        {"advance not a number", [&](std::string& b) { put_float(b, A + 28, nan); },
         "glyph U+0041: offsets or advance"},
        {"advance backwards", [&](std::string& b) { put_float(b, A + 28, -1); }, "glyph U+0041: offsets or advance"},
        {"box bottom above its top", [&](std::string& b) { put_float(b, A + 24, -100); },
         "glyph U+0041: offsets or advance"},
        {"offset a mile off", [&](std::string& b) { put_float(b, A + 12, -1e6f); }, "glyph U+0041: offsets or advance"},
        {"no question mark", [](std::string& b) { put32(b, 36 + 32, '>'); }, "glyphs: no U+003F"},
        {"kerning a glyph not on the page", [&](std::string& b) { put32(b, pairs, 'Z'); },
         "kerning pair U+005A U+0056: a character the page has no glyph for"},
        {"kerning pairs repeated", [&](std::string& b) { b.replace(pairs + 12, 12, b.substr(pairs, 12)); },
         "not after the pair before"},
        {"kerning a mile", [&](std::string& b) { put_float(b, pairs + 8, 1e9f); }, "adjustment is not within"},
        {"coverage cut short", [](std::string& b) { b.resize(b.size() - 10); }, "coverage: "},
        {"coverage of another size", [](std::string& b) { put32(b, 12, 64); },
         "coverage: the compressed frame does not hold 128x64 pixels"},
        {"coverage not compressed", [&](std::string& b) { b.replace(pairs + 24, std::string::npos, 300, 'x'); },
         "coverage: "},
    };
    const std::string good = small_page();
    Font loaded;
    std::string error;
    ASSERT_TRUE(loaded.load_from_memory(good, error)) << error;
    ASSERT_EQ(good.substr(pairs, 8), std::string("A\0\0\0V\0\0\0", 8)) << "the first pair: A then V";
    const float width = loaded.measure("AVA", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string b = good;
        c.edit(b);
        error.clear();
        EXPECT_FALSE(loaded.load_from_memory(b, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_FLOAT_EQ(loaded.measure("AVA", 1), width);
    }
}

// Cut anywhere, a page is refused: the small one at every length, the shipped one at many.
TEST(FontLoad, a_page_cut_short_anywhere_is_refused_with_the_file_named) {
    const std::string small = small_page();
    Font f;
    std::string error;
    for (std::size_t cut = 0; cut < small.size(); ++cut) {
        error.clear();
        ASSERT_FALSE(f.load_from_memory(small.substr(0, cut), error)) << "cut at " << cut;
        ASSERT_FALSE(error.empty()) << "cut at " << cut;
    }
    const std::string real = file_bytes(page_path());
    const std::string path = testing::TempDir() + "ttw_" + std::to_string(getpid()) + "_cut.glyphs";
    for (std::size_t k = 0; k < 24; ++k) {
        const std::size_t cut = real.size() * k / 24;
        SCOPED_TRACE(cut);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << real.substr(0, cut);
        error.clear();
        EXPECT_FALSE(f.load(path, error));
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    }
    std::remove(path.c_str());
    EXPECT_FALSE(f.loaded());
}

TEST(FontLoad, unloaded_font_lays_out_nothing) {
    Font f;
    // Three quads to begin with, so that layout must clear the vector even when it has no font to
    // draw with.
    std::vector<GlyphQuad> out(3);
    f.layout("abc", 1, 0, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(f.measure("abc", 1), 0);
    EXPECT_FALSE(f.atlas_image().valid());
}

}  // namespace
}  // namespace eng
