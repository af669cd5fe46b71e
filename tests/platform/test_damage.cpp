// The damage between two draw lists: which boxes of pixels can differ.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/render/damage.h"

namespace eng {
namespace {

constexpr int kW = 160, kH = 90;  // 10 pixels per world unit on a 16 x 9 view

DrawQuad square(float x, float y, float side) {
    DrawQuad q;
    q.corners[0] = {x, y}, q.corners[1] = {x + side, y}, q.corners[2] = {x + side, y + side}, q.corners[3] = {x, y + side};
    return q;
}

DrawList view() {
    DrawList l;
    l.left = 0, l.right = 16, l.bottom = 0, l.top = 9;
    for (int i = 0; i < 6; ++i) l.quads.push_back(square(2.0f * static_cast<float>(i), 1, 1));
    return l;
}

bool covers(const Damage& d, const PixelRect& want) {
    if (d.whole()) return true;
    for (int y = want.y0; y < want.y1; ++y)
        for (int x = want.x0; x < want.x1; ++x) {
            bool in = false;
            for (int i = 0; i < d.count() && !in; ++i) {
                const PixelRect& r = d.rect(i);
                in = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            }
            if (!in) return false;
        }
    return true;
}

TEST(Damage, boxes_cover_every_quad_that_changed_came_or_went_and_little_else) {
    struct Case {
        const char* name;
        std::function<void(DrawList&)> change;
        PixelRect must_cover;  // pixels that differ (old and new places)
        long long at_most;     // pixels the boxes may hold
        bool whole;
    };
    const Case cases[] = {
        {"nothing", [](DrawList&) {}, {}, 0, false},
        {"one moved right", [](DrawList& l) { for (Vec2& c : l.quads[2].corners) c.x += 0.5f; }, {40, 10, 55, 20}, 17 * 12, false},
        {"one came between", [](DrawList& l) { l.quads.insert(l.quads.begin() + 3, square(7, 5, 1)); }, {70, 50, 80, 60}, 12 * 12, false},
        {"the last went", [](DrawList& l) { l.quads.pop_back(); }, {100, 10, 110, 20}, 12 * 12, false},
        {"the first two swapped", [](DrawList& l) { std::swap(l.quads[0], l.quads[1]); }, {0, 10, 10, 20}, 2 * 12 * 12, false},
        {"a tint", [](DrawList& l) { l.quads[4].tint.r = 0.5f; }, {80, 10, 90, 20}, 12 * 12, false},
        {"off the view", [](DrawList& l) { for (Vec2& c : l.quads[5].corners) c.x += 20; }, {100, 10, 110, 20}, 12 * 12, false},
        {"a corner not a number", [](DrawList& l) { l.quads[1].corners[2].x = NAN; }, {}, 0, true},
        {"all of them", [](DrawList& l) { for (DrawQuad& q : l.quads) q = square(0, 0, 16); }, {}, 0, true},
    };
    for (const Case& c : cases) {
        const DrawList before = view();
        DrawList after = before;
        c.change(after);
        const Damage d = changed_area(before, after, kW, kH);
        EXPECT_EQ(d.whole(), c.whole) << c.name;
        EXPECT_TRUE(covers(d, c.must_cover)) << c.name;
        if (!c.whole) {
            EXPECT_LE(d.area(), c.at_most) << c.name;
        }
        EXPECT_EQ(d.empty(), std::string(c.name) == "nothing") << c.name;
    }
}

// Many small changes far apart stay separate boxes up to the limit, then merge where that
// adds the fewest pixels; every changed pixel stays covered.
TEST(Damage, many_boxes_merge_within_the_limit_and_still_cover_all) {
    Damage d(1000, 1000);
    for (int i = 0; i < 40; ++i) d.add({(i % 8) * 120, (i / 8) * 150, (i % 8) * 120 + 10, (i / 8) * 150 + 10});
    EXPECT_LE(d.count(), Damage::kMaxRects);
    EXPECT_FALSE(d.whole());
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(covers(d, {(i % 8) * 120, (i / 8) * 150, (i % 8) * 120 + 10, (i / 8) * 150 + 10})) << i;
    }
    EXPECT_LT(d.area(), 1000 * 1000 / 4);

    Damage overlapping(100, 100);
    overlapping.add({10, 10, 30, 30});
    overlapping.add({12, 12, 32, 32});  // the union adds fewer pixels than the overlap: one box
    EXPECT_EQ(overlapping.count(), 1);
    EXPECT_EQ(overlapping.rect(0), (PixelRect{10, 10, 32, 32}));
    overlapping.add({31, 10, 50, 12});  // touching but adding more than it saves: a box of its own
    EXPECT_EQ(overlapping.count(), 2);
    overlapping.add({-5, 95, 3, 120});  // clipped to the viewport
    EXPECT_EQ(overlapping.rect(2), (PixelRect{0, 95, 3, 100}));
}

}  // namespace
}  // namespace eng
