#include <gtest/gtest.h>

#include "platform/render/assets.h"

namespace {

using eng::Atlas;
using eng::AtlasFrame;
using eng::Image;

// A 12 x 4 atlas, opaque everywhere but where a case punches a hole.
Atlas atlas_12x4() {
    Atlas a;
    a.image_width = 12, a.image_height = 4;
    AtlasFrame f;
    f.name = "inner", f.x = 1, f.y = 1, f.w = 2, f.h = 2;
    a.frames.push_back(f);
    f.name = "corner", f.x = 9, f.y = 0, f.w = 3, f.h = 4;  // touches the image's edge
    a.frames.push_back(f);
    return a;
}

Image opaque_12x4() {
    Image img{12, 4, std::vector<std::uint8_t>(12 * 4 * 4, 255)};
    return img;
}

void punch(Image& img, int x, int y) { img.rgba[(static_cast<std::size_t>(y) * 12 + x) * 4 + 3] = 254; }

TEST(Atlas, frames_are_opaque_only_when_every_pixel_filtering_reaches_is) {
    struct Case {
        const char* name;
        int hole_x, hole_y;  // -1: no hole
        bool inner, corner;
    };
    const Case cases[] = {
        {"no hole", -1, -1, true, true},
        {"hole inside inner", 2, 2, false, true},
        {"hole in inner's ring", 0, 0, false, true},
        {"hole one beyond the ring", 4, 3, true, true},
        {"hole inside corner", 11, 3, true, false},
        {"hole in corner's ring", 8, 1, true, false},
    };
    for (const Case& c : cases) {
        Atlas a = atlas_12x4();
        Image img = opaque_12x4();
        if (c.hole_x >= 0) punch(img, c.hole_x, c.hole_y);
        a.mark_opaque_frames(img);
        EXPECT_EQ(a.frames[0].opaque, c.inner) << c.name;
        EXPECT_EQ(a.frames[1].opaque, c.corner) << c.name;
    }
}

TEST(Atlas, an_image_of_another_size_marks_nothing_opaque) {
    Atlas a = atlas_12x4();
    a.image_width = 16;
    a.mark_opaque_frames(opaque_12x4());
    EXPECT_FALSE(a.frames[0].opaque);
    EXPECT_FALSE(a.frames[1].opaque);
}

}  // namespace
