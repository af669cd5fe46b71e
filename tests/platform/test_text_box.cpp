// A text with a box breaks its lines at spaces to stay inside the box's width; its extent is
// what the tests hold every translation to.
#include <gtest/gtest.h>

#include "platform/core/components.h"
#include "support/game_font.h"

namespace {

const eng::Font& font() { return fixtures::game_font(); }

eng::Text text(const std::string& value, float box_width) {
    eng::Text t;
    t.value = value;
    t.height = 0.5f;
    t.box = {box_width, 10};
    return t;
}

TEST(TextBox, lines_break_at_the_last_space_that_keeps_them_inside_the_width) {
    const float word = font().measure("aaaa", 0.5f), space = font().measure("aaaa aaaa", 0.5f) - 2 * word;
    struct Case {
        const char* value;
        float width;
        const char* shown;
    };
    const Case cases[] = {
        {"aaaa aaaa aaaa", 0, "aaaa aaaa aaaa"},                          // no box: as written
        {"aaaa aaaa aaaa", 3 * word + 2 * space, "aaaa aaaa aaaa"},     // exactly wide enough
        {"aaaa aaaa aaaa", 3 * word + 2 * space - 0.01f, "aaaa aaaa\naaaa"},
        {"aaaa aaaa aaaa", 2 * word, "aaaa\naaaa\naaaa"},
        {"aaaaaaaaaaaa aa", word, "aaaaaaaaaaaa\naa"},                    // a long word stays whole
        {"aaaa\n\naaaa aaaa", 2 * word + space, "aaaa\n\naaaa aaaa"},   // written breaks stay
        {"aaaa\u00a0aaaa aaaa", 2 * word + space + 0.2f, "aaaa\u00a0aaaa\naaaa"},  // no break at U+00A0
        {"", word, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(text(c.value, c.width).shown(font()), c.shown);
    }
}

TEST(TextBox, the_extent_is_the_widest_line_by_the_lines_it_takes) {
    const eng::Text one = text("aaaa aaaa", 0);
    EXPECT_FLOAT_EQ(one.extent(font()).x, font().measure("aaaa aaaa", 0.5f));
    EXPECT_FLOAT_EQ(one.extent(font()).y, 0.5f);
    const eng::Text three = text("aaaa aaaa aaaa", font().measure("aaaa", 0.5f));
    EXPECT_FLOAT_EQ(three.extent(font()).x, font().measure("aaaa", 0.5f));
    EXPECT_FLOAT_EQ(three.extent(font()).y, 0.5f + 2 * font().line_spacing(0.5f));
    // What is drawn is what was measured: the quads stay inside the box's width.
    float left = 1e9f, right = -1e9f;
    for (const eng::GlyphQuad& q : three.glyphs(font()))
        for (const eng::Vec2& c : q.corners) left = std::min(left, c.x), right = std::max(right, c.x);
    EXPECT_LE(right - left, three.box.x + 0.01f);
    EXPECT_GT(right - left, three.box.x * 0.8f);
}

}  // namespace
