// Which pixels of a picture can differ between two draw lists of the same view: the boxes of
// the quads that moved, changed, came or went. A pixel outside them is covered by the same
// quads in the same order in both lists, so a renderer that keeps its last picture redraws
// only these boxes and gets the very pixels a whole redraw would.
#pragma once

#include <array>

#include "platform/render/draw_list.h"

namespace eng {

// Pixels x0 <= x < x1, y0 <= y < y1 of a viewport, y counted upwards from its bottom row (as
// GL's scissor takes them).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    long long area() const { return static_cast<long long>(x1 - x0) * (y1 - y0); }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

inline bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The pixels a quad of `list`'s view may touch in a w x h viewport: its corners' box, a pixel
// wider each way for rounding, clipped to the viewport; the whole viewport when a corner is
// not a finite number.
PixelRect quad_pixels(const DrawList& list, const DrawQuad& quad, int w, int h);

class Damage {
public:
    // At most this many boxes: past it the two whose union adds the least area are merged.
    static constexpr int kMaxRects = 16;

    Damage(int viewport_w, int viewport_h) : w_(viewport_w), h_(viewport_h) {}
    void add_quad(const DrawList& list, const DrawQuad& quad) { add(quad_pixels(list, quad, w_, h_)); }
    void add(PixelRect r);
    void add_everything() { whole_ = true; }

    // Everything is to be drawn: the boxes together cover more than half the viewport, where
    // one whole redraw costs no more than drawing them one by one.
    bool whole() const { return whole_ || 2 * area() > static_cast<long long>(w_) * h_; }
    bool empty() const { return !whole_ && count_ == 0; }
    int count() const { return count_; }
    const PixelRect& rect(int i) const { return rects_[static_cast<std::size_t>(i)]; }
    long long area() const;

private:
    PixelRect take(int i);  // removes box i
    int w_, h_;
    bool whole_ = false;
    int count_ = 0;
    std::array<PixelRect, kMaxRects + 1> rects_{};
};

// The damage from `before` to `after` (both of the same view): the quads of the common head
// and tail of the lists are the same; between them, where both lists hold as many quads,
// each quad that differs from its counterpart damages both their boxes, otherwise every quad
// between does.
Damage changed_area(const DrawList& before, const DrawList& after, int viewport_w, int viewport_h);

}  // namespace eng
