// The packer's page layout: whatever it chooses, every texel a frame's filtering can read
// must come out of the page exactly as it comes out of the atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "page_layout.h"
#include "platform/base/random.h"

namespace {

using pack::Page;
using pack::Rect;

eng::Image noise(int w, int h, eng::Random& dice, float transparent_share) {
    eng::Image img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)};
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        if (dice.range(0.0f, 1.0f) < transparent_share) continue;  // premultiplied transparent: all 0
        for (int k = 0; k < 4; ++k) img.rgba[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(dice.range(0, 255));
    }
    return img;
}

const std::uint8_t* texel(const eng::Image& img, int x, int y) {
    return &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
}

// What sampling reads around frame f: from the atlas with its edge repeated outward, from the
// page wrapped (or, for an unwrapped page, clamped like the atlas).
void expect_every_sample_matches(const eng::Image& atlas, const Rect& f, const Page& page, const std::string& what) {
    const int w = page.image.width, h = page.image.height;
    for (int y = f.y - 1; y <= f.y + f.h; ++y)
        for (int x = f.x - 1; x <= f.x + f.w; ++x) {
            const int ax = std::clamp(x, 0, atlas.width - 1), ay = std::clamp(y, 0, atlas.height - 1);
            const int px = page.repeat ? ((x % w) + w) % w : std::clamp(x, 0, w - 1);
            const int py = page.repeat ? ((y % h) + h) % h : std::clamp(y, 0, h - 1);
            ASSERT_EQ(0, std::memcmp(texel(atlas, ax, ay), texel(page.image, px, py), 4))
                << what << ": texel " << x << "," << y << " of frame at " << f.x << "," << f.y;
        }
}

void expect_sound_layout(const eng::Image& atlas, const std::vector<Rect>& frames, const std::vector<Page>& pages,
                         const std::string& what) {
    std::vector<int> seen(frames.size(), 0);
    for (const Page& p : pages) {
        if (p.repeat) {  // the game scales atlas coordinates by the page's size: a power of two
            EXPECT_TRUE(pack::is_power_of_two(p.image.width) && pack::is_power_of_two(p.image.height)) << what;
            EXPECT_EQ(atlas.width % p.image.width, 0) << what;
            EXPECT_EQ(atlas.height % p.image.height, 0) << what;
        } else {
            EXPECT_EQ(p.image.width, atlas.width) << what << ": only the whole atlas is unwrapped";
            EXPECT_EQ(p.image.height, atlas.height) << what;
        }
        for (int i : p.frames) {
            ++seen[static_cast<std::size_t>(i)];
            expect_every_sample_matches(atlas, frames[static_cast<std::size_t>(i)], p, what);
        }
    }
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(seen[i], 1) << what << ": frame " << i << " on one page";
}

TEST(PageLayout, random_atlases_keep_every_texel_filtering_reads) {
    eng::Random dice(17);
    for (int round = 0; round < 60; ++round) {
        const int w = 1 << dice.range(4, 8), h = 1 << dice.range(3, 8);
        const eng::Image atlas = noise(w, h, dice, dice.range(0.0f, 0.9f));
        std::vector<Rect> frames;
        // Now and then more frames than one exact split takes.
        for (int n = round % 10 == 9 ? dice.range(15, 18) : dice.range(1, 7); n > 0; --n) {
            Rect f;
            f.w = dice.range(1, std::max(1, w / 3));
            f.h = dice.range(1, std::max(1, h / 3));
            f.x = dice.range(0, w - f.w);  // at the atlas's edges too
            f.y = dice.range(0, h - f.h);
            frames.push_back(f);
        }
        expect_sound_layout(atlas, frames, pack::lay_out_pages(atlas, frames, false), "round " + std::to_string(round));
    }
}

TEST(PageLayout, pages_shrink_to_what_the_frames_need_and_share_where_texels_agree) {
    struct Case {
        const char* name;
        int atlas_w, atlas_h;
        std::vector<Rect> frames;
        long long most_area;  // page texels at most
    };
    const std::vector<Case> cases = {
        // 10x10 with its ring fits 16x16 wherever it sits.
        {"one small frame far inside", 256, 256, {{100, 120, 10, 10}}, 16 * 16},
        // Both land on the same 16x16 page: their rings are transparent and agree.
        {"two frames a page apart", 256, 256, {{2, 2, 10, 10}, {130, 2, 10, 10}}, 2 * 16 * 16},
        {"a frame as wide as the atlas", 64, 64, {{0, 8, 64, 4}}, 64 * 64},
        // One 16x16 page holds both, but 16x8 (the big frame's transparent ring rows meet)
        // and 8x8 hold them in less.
        {"two small pages beat one that holds both", 32, 16, {{6, 1, 4, 4}, {13, 7, 14, 7}}, 16 * 8 + 8 * 8},
        // Taking the biggest frame's own page first (2048 texels here) misses the best split.
        {"five frames split the least area", 64, 64, {{9, 1, 30, 5}, {12, 19, 6, 14}, {38, 38, 11, 10}, {44, 10, 15, 15}, {45, 55, 9, 7}}, 1024},
    };
    for (const Case& c : cases) {
        // Transparent atlas, opaque frames: rings hold zeros.
        eng::Image atlas{c.atlas_w, c.atlas_h, std::vector<std::uint8_t>(static_cast<std::size_t>(c.atlas_w) * c.atlas_h * 4, 0)};
        eng::Random dice(3);
        for (const Rect& f : c.frames)
            for (int y = f.y; y < f.y + f.h; ++y)
                for (int x = f.x; x < f.x + f.w; ++x)
                    for (int k = 0; k < 4; ++k)
                        atlas.rgba[(static_cast<std::size_t>(y) * c.atlas_w + x) * 4 + k] = static_cast<std::uint8_t>(dice.range(1, 255));
        const std::vector<Page> pages = pack::lay_out_pages(atlas, c.frames, false);
        long long area = 0;
        for (const Page& p : pages) area += 1LL * p.image.width * p.image.height;
        EXPECT_LE(area, c.most_area) << c.name;
        expect_sound_layout(atlas, c.frames, pages, c.name);
    }
}

TEST(PageLayout, many_frames_are_laid_out_in_sets_of_what_one_search_takes) {
    // More frames than one set of 64, some at the atlas's edges.
    eng::Random dice(23);
    const eng::Image atlas = noise(64, 64, dice, 0.8f);
    std::vector<Rect> frames;
    for (int i = 0; i < 70; ++i) frames.push_back({(i % 10) * 6, (i / 10) * 9, dice.range(1, 4), dice.range(1, 8)});
    expect_sound_layout(atlas, frames, pack::lay_out_pages(atlas, frames, false), "70 frames");
}

TEST(PageLayout, repeating_and_odd_sized_atlases_stay_whole) {
    eng::Random dice(5);
    const eng::Image clouds = noise(64, 16, dice, 0.2f);
    const std::vector<Rect> all{{0, 0, 64, 16}};
    const std::vector<Page> a = pack::lay_out_pages(clouds, all, true);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_TRUE(a[0].repeat);
    EXPECT_EQ(a[0].image.rgba, clouds.rgba) << "a scrolled atlas shows every texel";

    const eng::Image odd = noise(48, 20, dice, 0.5f);
    const std::vector<Rect> frames{{1, 1, 5, 5}, {30, 10, 6, 8}};
    const std::vector<Page> b = pack::lay_out_pages(odd, frames, false);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_FALSE(b[0].repeat) << "only a power of two wraps in WebGL 1";
    expect_sound_layout(odd, frames, b, "odd");
}

}  // namespace
