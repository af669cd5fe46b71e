// Where the frames of one atlas go on smaller pages. Each frame keeps its place modulo its
// page's size: a page of W' x H' (powers of two dividing the atlas's sides) holds texel (x, y)
// of the atlas at (x mod W', y mod H') and is sampled with wrapping. The game scales a frame's
// atlas coordinates by a power of two, which floating point does exactly, so every sample it
// takes reads the same texels with the same filter weights as from the whole atlas.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/image.h"

namespace pack {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Page {
    eng::Image image;          // premultiplied
    bool repeat = false;       // false only for the whole atlas kept as it is
    std::vector<int> frames;   // indices into the frames given to lay_out_pages
};

// Lays `frames` of `atlas` (premultiplied) on as little page area as it finds: each frame
// with the ring of texels filtering reads around it (an edge texel of the atlas repeated
// outward, as clamped sampling does) on a page where every texel it needs is its own or holds
// the same value. A repeating atlas (it scrolls, so every texel may show) and an atlas whose
// sides are not powers of two stay one whole page, unwrapped unless the atlas repeats.
std::vector<Page> lay_out_pages(const eng::Image& atlas, const std::vector<Rect>& frames, bool atlas_repeats);

bool is_power_of_two(int n);

}  // namespace pack
