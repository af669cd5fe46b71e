// Baking and laying out text; no GL needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <unistd.h>

#include "platform/render/font.h"

namespace eng {
namespace {

// The fallback is returned without checking that it exists, so a machine with neither file finds
// out when load fails, and each test decides whether to skip or fail.
std::string font_path() {
    const std::string ours = std::string(ENG_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf";
    if (std::filesystem::exists(ours)) return ours;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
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

// Bakes one font for the whole suite and shares it between tests, which only measure and lay out
// with it. Tests that load or replace a font use their own Font instead.
class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font = new Font;
        std::string error;
        // On failure the pointer goes back to null and the reason is kept, which SetUp turns into
        // a skip of each test; otherwise every test would need its own check.
        if (!font->load(font_path(), 48, error)) {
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
        // A skip in SetUp keeps the test body from running, so the bodies may use the font without
        // a null check.
        if (!font) GTEST_SKIP() << "no test font: " << load_error;
    }
    // With the default height of 1, positions come out as fractions of the text height.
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
// bake height: sizes too small for the glyphs' boxes together are skipped without a bake,
// never one that would hold them.
TEST(FontBake, each_height_gets_the_smallest_doubling_atlas_that_holds_its_glyphs) {
    struct Case {
        float height;
        int width, atlas_height;
    };
    // Width doubles first, then height, so 64 landing on 1024 x 512 means 512 x 512 was tried or
    // ruled out before it. The sizes follow from this font's glyph boxes; another font or set of
    // characters would change them.
    for (const Case c : {Case{8, 128, 128}, Case{16, 256, 128}, Case{24, 256, 256}, Case{40, 512, 256},
                         Case{64, 1024, 512}, Case{100, 1024, 1024}, Case{200, 2048, 2048}}) {
        SCOPED_TRACE(c.height);
        Font f;
        std::string error;
        ASSERT_TRUE(f.load(font_path(), c.height, error)) << error;
        EXPECT_EQ(f.atlas_image().width, c.width);
        EXPECT_EQ(f.atlas_image().height, c.atlas_height);
    }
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

TEST_F(FontTest, latin1_letters_have_their_own_glyphs) {
    const auto e_acute = layout("\xC3\xA9");  // é
    const auto question = layout("?");
    // One quad for the two bytes, so the text is decoded as UTF-8 rather than drawn byte by byte.
    ASSERT_EQ(e_acute.size(), 1u);
    // A character missing from the atlas falls back to the question mark and would share its place
    // there.
    EXPECT_NE(e_acute[0].uv[0].x, question[0].uv[0].x);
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
    EXPECT_FALSE(f.load("/no/such/font.ttf", 32, error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
    EXPECT_FALSE(f.loaded());

    const std::string junk = testing::TempDir() + "ttw_" + std::to_string(getpid()) + "_junk.ttf";
    std::ofstream(junk) << "this is not a font, not even close to one";
    // Cleared so that the next check cannot pass on the message of the failure before.
    error.clear();
    EXPECT_FALSE(f.load(junk, 32, error));
    EXPECT_NE(error.find("junk.ttf"), std::string::npos) << error;
    std::remove(junk.c_str());

    // The checks above need no real font and have already run when this skips.
    if (!f.load(font_path(), 32, error)) GTEST_SKIP() << error;
    // Any non-zero number will do: it marks the state that the failed loads below must leave
    // alone.
    f.set_texture(7);
    const float w = f.measure("Train", 1);
    EXPECT_FALSE(f.load(font_path(), 0, error));  // bake height out of range
    EXPECT_FALSE(f.load_from_memory({}, 32, error));
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(f.texture(), 7u);
    EXPECT_FLOAT_EQ(f.measure("Train", 1), w);
}

// --- Fonts as a careless author or a cut download leaves them ---------------------------------

void be16(std::string& s, std::size_t at, std::uint32_t v) {
    // High byte first, as TrueType stores numbers. Only the low 16 bits are kept, so a negative
    // value is written as its complement: 0x10000 - 100 becomes FF 9C, or -100. Both bytes must
    // already exist in the string.
    s[at] = static_cast<char>(v >> 8), s[at + 1] = static_cast<char>(v);
}
void be32(std::string& s, std::size_t at, std::uint32_t v) { be16(s, at, v >> 16), be16(s, at + 2, v & 0xffff); }
// Two bytes for each value, so u16s({1, 32}) is 00 01 00 20; a 32-bit field takes two values, high
// half first.
std::string u16s(std::initializer_list<std::uint32_t> values) {
    std::string s(2 * values.size(), '\0');
    std::size_t at = 0;
    for (std::uint32_t v : values) be16(s, at, v), at += 2;
    return s;
}

// A TrueType font small enough to break one byte at a time: glyph 0 and one square per
// character 32..255 (U+0020 is glyph 1, 'A' glyph 34), plus spare glyphs a case may shape;
// long glyph offsets; a pair-kerning table by class for 'A' after 'A'.
struct TinyFont {
    // Characters 32 to 255 take glyphs 1 to 224, which makes 'A' 65 - 31 = 34 and leaves 225 as
    // the first glyph no character maps to.
    static constexpr std::uint32_t kA = 65 - 31, kSpare = 225;
    std::vector<std::string> glyphs;  // outlines
    // Keyed by tag. The map's order becomes the order of the table directory, where tags must
    // ascend; capitals sort first, so GPOS is the first table.
    std::map<std::string, std::string> tables;

    TinyFont() {
        // One contour with box 0, 0 to 400, 600 and last point 3, no instructions, four on-curve
        // flags, then the x and y steps. 0xffff - 399 is -400, so the points are (0,0), (400,0),
        // (400,600) and (0,600).
        const std::string square = u16s({1, 0, 0, 400, 600, 3, 0}) + std::string(4, '\x01') +
                                   u16s({0, 400, 0, 0xffff - 399}) + u16s({0, 0, 600, 0});
        glyphs.assign(kSpare + 4, square);
        std::string& head = tables["head"] = std::string(54, '\0');
        // Offset 18 holds the units per em, 1000, and offset 50 selects long, 4-byte glyph offsets
        // in loca.
        be32(head, 0, 0x00010000), be32(head, 12, 0x5F0F3CF5), be16(head, 18, 1000), be16(head, 50, 1);
        std::string& hhea = tables["hhea"] = std::string(36, '\0');
        be32(hhea, 0, 0x00010000), be16(hhea, 4, 800), be16(hhea, 6, 0xffff - 199);
        // One segment 32..255 onto glyphs 1..224, and the closing one.
        tables["cmap"] = u16s({0, 1, 3, 1, 0, 12}) + u16s({4, 32, 0, 4, 4, 1, 0, 255, 0xffff, 0, 32, 0xffff,
                                                           0x10000 - 31, 1, 0, 0});
        tables["GPOS"] = gpos(2, 2, 1);
    }
    // A class pair table of c1 x c2 kerning values (when small enough to hold) with 'A' in
    // class `a`, 'A' after 'A' drawn 100 units closer.
    static std::string gpos(std::uint32_t c1, std::uint32_t c2, std::uint32_t a) {
        // Size of the values in bytes, 8 for 2 x 2 classes. For 65535 x 65535 the product wraps to
        // 4294705154, still over 64, so the table claims its classes but carries no values.
        const std::uint32_t records = 2 * c1 * c2 <= 64 ? 2 * c1 * c2 : 0;
        std::string values(records, '\0');
        // Row a, column a: for class 1 of 2 that is value 3, at byte 6.
        if (records) be16(values, 2 * (a * c2 + a), 0x10000 - 100);
        // Offsets count from the start of the structure they stand in: the lookup list is at 10,
        // its lookup at 14 and the subtable at 22. Within the subtable the values begin at 16, the
        // coverage follows them, and the class table, shared by both sides of the pair, comes 6
        // bytes later.
        return u16s({1, 0, 0, 0, 10, 1, 4, 2, 0, 1, 8}) +  // header, one lookup of one subtable
               u16s({2, 16 + records, 4, 0, 22 + records, 22 + records, c1, c2}) + values +
               u16s({1, 1, kA}) + u16s({1, kA, 1, a});  // coverage, classes
    }
    // Works on a copy of the tables, so repeated calls give the same bytes, and derives the tables
    // that depend on the glyphs only now, after a case has changed them.
    std::string bytes() const {
        std::map<std::string, std::string> all = tables;
        std::string& loca = all["loca"], &glyf = all["glyf"];
        // Skipped when a case brings its own maxp, which must then supply hmtx and the metric
        // count in hhea as well. Otherwise each glyph advances by 500 units.
        if (!all.count("maxp")) {
            all["maxp"] = u16s({0, 0x5000, static_cast<std::uint32_t>(glyphs.size())});
            all["hmtx"] = std::string();
            for (std::size_t g = 0; g < glyphs.size(); ++g) all["hmtx"] += u16s({500, 0});
            be16(all["hhea"], 34, static_cast<std::uint32_t>(glyphs.size()));
        }
        // Each glyph's start is written before its outline is appended, and one closing entry
        // gives the end of the last: 229 glyphs make 230 entries. 'A' starts at 34 * 34 = 1156, as
        // a square takes 34 bytes.
        if (loca.empty()) {
            for (const std::string& g : glyphs) loca += u16s({0, 0}), be32(loca, loca.size() - 4, static_cast<std::uint32_t>(glyf.size())), glyf += g;
            loca += u16s({0, 0}), be32(loca, loca.size() - 4, static_cast<std::uint32_t>(glyf.size()));
        }
        std::string out = u16s({1, 0, static_cast<std::uint32_t>(all.size()), 0, 0, 0});
        // Table data begins after the 12-byte header and 16 bytes for each table, at 140 for the
        // usual eight.
        std::uint32_t at = static_cast<std::uint32_t>(12 + 16 * all.size());
        std::string data;
        for (const auto& [tag, t] : all) {
            // A directory record is the tag, a checksum left at zero, the offset from the start of
            // the file and the length; the last two are filled in from the end.
            out += tag + std::string(12, '\0');
            be32(out, out.size() - 8, at + static_cast<std::uint32_t>(data.size()));
            be32(out, out.size() - 4, static_cast<std::uint32_t>(t.size()));
            data += t;
        }
        return out + data;
    }
    // A composite glyph of the given parts, side by side.
    static std::string composite(std::initializer_list<std::uint32_t> parts) {
        // A contour count of -1 marks the glyph as composite.
        std::string g = u16s({0xffff, 0, 0, 400, 600});
        std::size_t i = 0;
        // Flag 0x20 says that another part follows, so every part but the last has it; a wrong
        // flag there would send the reader past the glyph's end.
        for (std::uint32_t part : parts) g += u16s({++i < parts.size() ? 0x23u : 0x03u, part, 0, 0});
        return g;
    }
    // Where a table lies in bytes().
    std::size_t offset_of(const std::string& tag) const {
        // Builds the font again to search its directory, so the result fits only bytes made from
        // the same unchanged TinyFont. The casts to unsigned char keep bytes of 0x80 and above
        // from turning negative in the shifts. An absent tag gives 0.
        const std::string b = bytes();
        for (std::size_t rec = 12; rec < 12 + 16 * 16; rec += 16)
            if (b.compare(rec, 4, tag) == 0)
                return static_cast<unsigned char>(b[rec + 8]) << 24 | static_cast<unsigned char>(b[rec + 9]) << 16 |
                       static_cast<unsigned char>(b[rec + 10]) << 8 | static_cast<unsigned char>(b[rec + 11]);
        return 0;
    }
};

std::vector<unsigned char> as_font(const std::string& s) { return {s.begin(), s.end()}; }

TEST(FontLoad, the_tiny_font_bakes_and_kerns) {
    Font f;
    std::string error;
    ASSERT_TRUE(f.load_from_memory(as_font(TinyFont().bytes()), 32, error)) << error;
    EXPECT_NEAR(f.measure("AA", 1), 2 * f.measure("A", 1) - 0.1f, 0.01f) << "kerned by 100 of 1000 units";
    std::vector<GlyphQuad> quads;
    // U+00FF is character 255, the last one the cmap segment covers.
    f.layout("A\xC3\xBF", 1, 0, quads);
    EXPECT_EQ(quads.size(), 2u);
}

// Each case breaks one thing; the font is refused with why, and the font loaded before stays.
TEST(FontLoad, broken_fonts_are_refused_with_the_reason_and_keep_the_loaded_font) {
    using Edit = std::function<std::string(TinyFont&)>;
    // Changes the parts before they are assembled, so the offsets and sizes still agree and only
    // the intended fault remains.
    const auto with = [](const std::function<void(TinyFont&)>& change) {
        return Edit([change](TinyFont& t) { change(t); return t.bytes(); });
    };
    // Overwrites a number after assembly, at an offset within one table, so the rest no longer
    // agrees with it: maxp then claims 65535 glyphs while loca still has 230 entries.
    const auto patched = [](const std::string& tag, std::size_t at, std::uint32_t v, bool wide = false) {
        return Edit([=](TinyFont& t) {
            std::string b = t.bytes();
            (wide ? be32 : be16)(b, t.offset_of(tag) + at, v);
            return b;
        });
    };
    // Here the offset counts from the start of the file. The first record starts at 12, with its
    // table offset at 12 + 8 and its length at 12 + 12.
    const auto directory = [](std::size_t at, std::uint32_t v) {
        return Edit([=](TinyFont& t) {
            std::string b = t.bytes();
            be32(b, at, v);
            return b;
        });
    };
    struct Case {
        const char* name;
        // Gets a fresh TinyFont and returns the whole broken file.
        Edit edit;
        const char* says;
    };
    const std::uint32_t A = TinyFont::kA, spare = TinyFont::kSpare;
    // In loca, 4 * A is where 'A' starts and 4 * (spare + 4) the closing entry, so 0xfffff breaks
    // the ascending order in one case and the end of glyf in the other.
    const Case cases[] = {
        {"outlines in CFF", directory(0, 0x4F54544F), "only TrueType outlines are read"},
        {"a thousand tables", [](TinyFont& t) { std::string b = t.bytes(); be16(b, 4, 1000); return b; },
         "table directory cut short"},
        {"first table past the end", directory(12 + 8, 0x7fffff00), "table runs past the end of the file"},
        {"first table's length past the end", directory(12 + 12, 0xfffffff0), "table runs past the end of the file"},
        {"no cmap", with([](TinyFont& t) { t.tables.erase("cmap"); }), "no cmap table"},
        {"head too short", with([](TinyFont& t) { t.tables["head"].resize(50); }), "head table too short"},
        {"glyph index format 2", patched("head", 50, 2), "head: unknown glyph index format"},
        {"loca going backwards", patched("loca", 4 * A, 0xfffff, true), "loca: outside glyf"},
        {"loca past glyf", patched("loca", 4 * (spare + 4), 0xfffff, true), "loca: outside glyf"},
        {"more glyphs than loca", patched("maxp", 4, 0xffff), "loca: shorter than its glyphs"},
        {"no metrics", patched("hhea", 34, 0), "hmtx: shorter than its glyphs"},
        {"metrics for more glyphs than there are", patched("hhea", 34, spare + 5), "hmtx: shorter than its glyphs"},
        {"ascent equal to descent", patched("hhea", 4, 0xffff - 199), "hhea: ascent not above descent"},
        {"cmap's map outside the table", patched("cmap", 8, 0xfff0, true), "cmap: a map outside the table"},
        {"cmap's map longer than the table", patched("cmap", 12 + 2, 0xfff0), "cmap: a map runs past the table"},
        {"cmap's segments past the map", patched("cmap", 12 + 6, 0x7ff0), "cmap: segments past the map"},
        {"cmap of groups past the map", with([](TinyFont& t) {
             t.tables["cmap"] = u16s({0, 1, 3, 10, 0, 12}) + u16s({12, 0, 0, 28, 0, 0, 0x7fff, 0xffff, 0, 32, 0, 255, 0, 1});
         }), "cmap: groups past the map"},
        {"glyph made of itself", with([&](TinyFont& t) { t.glyphs[A] = TinyFont::composite({A}); }),
         "the glyph of U+0041 is broken"},
        {"glyph made of a glyph made of it", with([&](TinyFont& t) {
             t.glyphs[A] = TinyFont::composite({spare}), t.glyphs[spare] = TinyFont::composite({A});
         }), "the glyph of U+0041 is broken"},
        {"composites nine deep", with([&](TinyFont& t) {
             t.glyphs.resize(spare + 12, t.glyphs[1]);
             t.glyphs[A] = TinyFont::composite({spare});
             // 'A' and glyphs 225 to 233 are composites, each made of the next, ending at the
             // square in 234; the resize makes sure that glyph exists.
             for (std::uint32_t g = spare; g < spare + 9; ++g) t.glyphs[g] = TinyFont::composite({g + 1});
         }), "the glyph of U+0041 is broken"},
        {"composites eight deep, then one more above them", with([&](TinyFont& t) {
             t.glyphs.resize(spare + 12, t.glyphs[1]);
             t.glyphs[A] = TinyFont::composite({spare});  // 'A' is fine, eight deep; 'B' is not
             // 'A' and glyphs 225 to 231 make eight composites above the square in 232, which is
             // allowed. 'B' adds a ninth, so the depth has to be counted for it even though 'A'
             // was accepted just before.
             for (std::uint32_t g = spare; g < spare + 7; ++g) t.glyphs[g] = TinyFont::composite({g + 1});
             t.glyphs[A + 1] = TinyFont::composite({A});
         }), "the glyph of U+0042 is broken"},
        {"composites standing for billions of points", with([&](TinyFont& t) {
             // Four levels of 300 copies of the next: 300^4 squares, in 10 kB.
             const auto many = [](std::uint32_t part) {
                 std::string g = u16s({0xffff, 0, 0, 400, 600});
                 for (int i = 0; i < 300; ++i) g += u16s({i < 299 ? 0x23u : 0x03u, part, 0, 0});
                 return g;
             };
             t.glyphs[A] = many(spare);
             // Only four levels deep, well within the depth that passes above, so this one has to
             // be stopped by the number of points.
             for (std::uint32_t g = spare; g < spare + 3; ++g) t.glyphs[g] = many(g + 1);
         }), "the glyph of U+0041 is broken"},
        {"composite of a glyph past the last", with([&](TinyFont& t) { t.glyphs[A] = TinyFont::composite({9999}); }),
         "the glyph of U+0041 is broken"},
        {"composite cut inside its part", with([&](TinyFont& t) { t.glyphs[A] = TinyFont::composite({1}).substr(0, 12); }),
         "the glyph of U+0041 is broken"},
        {"simple glyph cut inside its contours", with([&](TinyFont& t) { t.glyphs[A] = t.glyphs[A].substr(0, 10); }),
         "the glyph of U+0041 is broken"},
        {"kerning classes past GPOS", with([](TinyFont& t) { t.tables["GPOS"] = TinyFont::gpos(65535, 65535, 65534); }),
         "GPOS: class pairs outside the table"},
        {"kerning lookup past GPOS", patched("GPOS", 12, 0xfff0), "GPOS: lookup outside the table"},
        {"kerning lookups by the thousand", patched("GPOS", 10, 60000), "GPOS: too many lookups"},
        {"kerning pair tables by the thousand", patched("GPOS", 18, 60000), "GPOS: too many pair adjustments"},
        {"GPOS of four bytes", with([](TinyFont& t) { t.tables["GPOS"].resize(4); }), "GPOS table too short"},
    };
    Font loaded;
    std::string error;
    ASSERT_TRUE(loaded.load_from_memory(as_font(TinyFont().bytes()), 32, error)) << error;
    // Measured on a kerned pair, so a change to the glyph widths or to the kerning would both
    // show.
    const float width = loaded.measure("AA", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TinyFont t;
        error.clear();
        EXPECT_FALSE(loaded.load_from_memory(as_font(c.edit(t)), 32, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(loaded.loaded());
        EXPECT_FLOAT_EQ(loaded.measure("AA", 1), width);
    }
}

// Cut anywhere, a font is refused: our small one at every length, the shipped one at many.
TEST(FontLoad, a_font_cut_short_anywhere_is_refused_with_the_file_named) {
    const std::string tiny = TinyFont().bytes();
    Font f;
    std::string error;
    // Stops one byte short of the full size, since the whole font loads. ASSERT ends the test at
    // the first bad length instead of reporting thousands.
    for (std::size_t cut = 0; cut < tiny.size(); ++cut) {
        error.clear();
        ASSERT_FALSE(f.load_from_memory(as_font(tiny.substr(0, cut)), 32, error)) << "cut at " << cut;
        ASSERT_NE(error.find("TrueType"), std::string::npos) << "cut at " << cut << ": " << error;
    }
    std::ifstream in(font_path(), std::ios::binary);
    const std::string real((std::istreambuf_iterator<char>(in)), {});
    // The cuts of the tiny font have been checked by now; only the part that needs the real file
    // is skipped.
    if (real.empty()) GTEST_SKIP() << "no shipped font";
    const std::string path = testing::TempDir() + "ttw_" + std::to_string(getpid()) + "_cut.ttf";
    for (std::size_t k = 0; k < 24; ++k) {
        // First just the 12-byte header, then 1/24 to 23/24 of the file, so the cut is never the
        // complete font.
        const std::size_t cut = k == 0 ? 12 : real.size() * k / 24;
        SCOPED_TRACE(cut);
        // The stream closes with the statement, so load sees the cut file complete on disk.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << real.substr(0, cut);
        error.clear();
        EXPECT_FALSE(f.load(path, 32, error));
        // The message must begin with the path, not merely contain it.
        EXPECT_EQ(error.rfind(path + ": not a", 0), 0u) << error;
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
