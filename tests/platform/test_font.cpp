// Baking and laying out text; no GL needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/render/font.h"

namespace eng {
namespace {

std::string font_path() {
    const std::string ours = std::string(ENG_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf";
    if (std::filesystem::exists(ours)) return ours;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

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
        if (!font) GTEST_SKIP() << "no test font: " << load_error;
    }
    std::vector<GlyphQuad> layout(std::string_view s, float h = 1, float align = 0) {
        std::vector<GlyphQuad> out;
        font->layout(s, h, align, out);
        return out;
    }

    static Font* font;
    static std::string load_error;
};
Font* FontTest::font = nullptr;
std::string FontTest::load_error;

TEST_F(FontTest, atlas_is_a_power_of_two_with_white_glyph_coverage) {
    const Image& a = font->atlas_image();
    ASSERT_TRUE(a.valid());
    EXPECT_EQ(a.width & (a.width - 1), 0);
    EXPECT_EQ(a.height & (a.height - 1), 0);
    int covered = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        ASSERT_EQ(a.rgba[i], 255);
        covered += a.rgba[i + 3] > 0;
    }
    EXPECT_GT(covered, a.width * a.height / 20);
}

TEST_F(FontTest, width_grows_with_the_text_and_with_the_height) {
    float previous = 0;
    for (std::string_view s : {"W", "Wa", "Wag", "Wago", "Wagon"}) {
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
        for (float align : {0.0f, 0.5f, 1.0f}) {
            const Extent e = extent(layout(s, h, align));
            // Glyph boxes differ from advances only by the side bearings of the end letters.
            EXPECT_NEAR(e.left, -align * w, 0.12f * h) << s << " align " << align;
            EXPECT_NEAR(e.right, (1 - align) * w, 0.12f * h) << s << " align " << align;
        }
    }
}

TEST_F(FontTest, a_line_is_centred_vertically_on_the_anchor) {
    const float h = 2;
    const Extent tall = extent(layout("Hg", h));  // cap height and a descender
    EXPECT_LE(tall.top, h / 2 + 0.01f);
    EXPECT_GE(tall.bottom, -h / 2 - 0.01f);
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
        EXPECT_GT(q.uv[1].x, q.uv[0].x);
        EXPECT_GT(q.corners[2].y, q.corners[1].y);
    }
}

TEST_F(FontTest, latin1_letters_have_their_own_glyphs) {
    const auto e_acute = layout("\xC3\xA9");  // é
    const auto question = layout("?");
    ASSERT_EQ(e_acute.size(), 1u);
    EXPECT_NE(e_acute[0].uv[0].x, question[0].uv[0].x);
    EXPECT_EQ(layout("Ä\xC3\xB6ß").size(), 3u);
}

TEST_F(FontTest, unknown_or_malformed_text_draws_question_marks_and_never_overruns) {
    struct Case {
        const char* name;
        std::string text;
        std::string same_as;
    };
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
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].uv[0], want[i].uv[0]) << c.name;
    }
}

TEST_F(FontTest, new_lines_stack_downwards_and_the_block_stays_centred) {
    const float h = 1;
    const auto two = layout("A\nA", h, 0.5f);
    ASSERT_EQ(two.size(), 2u);
    const float dy = two[0].corners[0].y - two[1].corners[0].y;
    EXPECT_NEAR(dy, font->line_spacing(h), 1e-4f);
    EXPECT_GT(dy, h * 0.9f);
    const Extent one = extent(layout("A", h, 0.5f)), block = extent(two);
    EXPECT_NEAR(block.top + block.bottom, 0, 0.02f + std::abs(one.top + one.bottom));
    // Widest line decides the measure; each line is aligned on its own.
    EXPECT_FLOAT_EQ(font->measure("A\nAAA", h), font->measure("AAA", h));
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
    error.clear();
    EXPECT_FALSE(f.load(junk, 32, error));
    EXPECT_NE(error.find("junk.ttf"), std::string::npos) << error;
    std::remove(junk.c_str());

    if (!f.load(font_path(), 32, error)) GTEST_SKIP() << error;
    f.set_texture(7);
    const float w = f.measure("Train", 1);
    EXPECT_FALSE(f.load(font_path(), 0, error));  // bake height out of range
    EXPECT_FALSE(f.load_from_memory({}, 32, error));
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(f.texture(), 7u);
    EXPECT_FLOAT_EQ(f.measure("Train", 1), w);
}

TEST(FontLoad, unloaded_font_lays_out_nothing) {
    Font f;
    std::vector<GlyphQuad> out(3);
    f.layout("abc", 1, 0, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(f.measure("abc", 1), 0);
    EXPECT_FALSE(f.atlas_image().valid());
}

}  // namespace
}  // namespace eng
