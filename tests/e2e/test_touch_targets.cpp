// Touch targets of the train levels, as a small finger needs them: every part a child may
// drag at least 1.2 units each way (about 12 mm on a 6-inch phone) unless that would reach
// into a neighbour's box, and every button at least 1.1.
#include <gtest/gtest.h>

#include <algorithm>

#include "levels/drag.h"
#include "state/scene_list.h"
#include "support/fixtures.h"
#include "support/playthrough.h"

using eng::Object;
using eng::Vec2;

namespace {

constexpr float kFinger = 1.2f, kButton = 1.1f;

struct Box {
    const Object* o;
    Vec2 lo, hi;
};

Box box_of(const Object& o) {
    Box b{&o, {}, {}};
    o.collider()->world_bounds(o, b.lo, b.hi);
    return b;
}

bool overlap(Vec2 alo, Vec2 ahi, const Box& b) {
    return alo.x < b.hi.x && b.lo.x < ahi.x && alo.y < b.hi.y && b.lo.y < ahi.y;
}

// A box grown to a finger's size on one axis, about its centre.
void grown(const Box& b, int axis, Vec2& lo, Vec2& hi) {
    lo = b.lo, hi = b.hi;
    float& l = axis == 0 ? lo.x : lo.y;
    float& h = axis == 0 ? hi.x : hi.y;
    const float c = (l + h) / 2;
    l = std::min(l, c - kFinger / 2), h = std::max(h, c + kFinger / 2);
}

TEST(TouchTargets, parts_are_a_finger_wide_unless_a_neighbour_is_in_the_way_and_buttons_are_big) {
    struct Case {
        int scene;
        std::vector<std::string> tags;  // of the parts a child may drag here
    };
    const Case cases[] = {{scenes::train_delivery, {"yellows", "greens", "blacks", "reds"}},
                          {scenes::train_fix, {"items"}},
                          {scenes::engine_fix, {"items"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        fixtures::only_train_colour("red");
        fixtures::Playthrough p;
        p.load(c.scene);
        // The delivery level's cargo has landed on its racks by the time it may be dragged.
        if (c.scene == scenes::train_delivery) {
            ASSERT_TRUE(p.play_until([&] { return p.world().find("red1")->get<s1_drag>() != nullptr; }, 12, false));
        }
        std::vector<Box> parts;
        for (const auto& up : p.world().objects()) {
            const Object& o = *up;
            if (!o.collider() || o.destroyed()) continue;
            if (o.button()) {
                const Box b = box_of(o);
                EXPECT_GE(b.hi.x - b.lo.x, kButton - 1e-4f) << o.name();
                EXPECT_GE(b.hi.y - b.lo.y, kButton - 1e-4f) << o.name();
            }
            if (std::find(c.tags.begin(), c.tags.end(), o.tag) != c.tags.end()) parts.push_back(box_of(o));
        }
        ASSERT_FALSE(parts.empty());
        for (const Box& b : parts)
            for (int axis = 0; axis < 2; ++axis) {
                const float size = axis == 0 ? b.hi.x - b.lo.x : b.hi.y - b.lo.y;
                if (size >= kFinger - 1e-4f) continue;
                // Smaller only where a finger-wide box would reach into a neighbour's.
                Vec2 lo, hi;
                grown(b, axis, lo, hi);
                bool blocked = false;
                for (const Box& n : parts) blocked = blocked || (n.o != b.o && overlap(lo, hi, n));
                EXPECT_TRUE(blocked) << b.o->name() << " is " << size << " on " << "xy"[axis];
            }
    }
}

}  // namespace
