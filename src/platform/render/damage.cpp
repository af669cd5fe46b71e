#include "platform/render/damage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eng {

namespace {

PixelRect merged(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Two boxes are better drawn as one when their union adds no more pixels than their overlap
// would draw twice.
bool better_as_one(const PixelRect& a, const PixelRect& b) {
    return merged(a, b).area() <= a.area() + b.area();
}

}  // namespace

PixelRect quad_pixels(const DrawList& list, const DrawQuad& quad, int w, int h) {
    const float sx = static_cast<float>(w) / (list.right - list.left);
    const float sy = static_cast<float>(h) / (list.top - list.bottom);
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec2& c : quad.corners) {
        const float x = (c.x - list.left) * sx, y = (c.y - list.bottom) * sy;
        if (!std::isfinite(x) || !std::isfinite(y)) return {0, 0, w, h};
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // Clamped before the conversion: far-off corners must not overflow an int.
    const auto to_pixel = [](float v, int most) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(most))); };
    return {to_pixel(std::floor(x0) - 1, w), to_pixel(std::floor(y0) - 1, h), to_pixel(std::ceil(x1) + 1, w),
            to_pixel(std::ceil(y1) + 1, h)};
}

void Damage::add(PixelRect r) {
    r = {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, w_), std::min(r.y1, h_)};
    if (whole_ || r.x0 >= r.x1 || r.y0 >= r.y1) return;
    for (int i = 0; i < count_;) {
        if (better_as_one(r, rects_[static_cast<std::size_t>(i)])) {
            r = merged(r, take(i));
            i = 0;
        } else {
            ++i;
        }
    }
    rects_[static_cast<std::size_t>(count_++)] = r;
    if (count_ <= kMaxRects) return;
    int best_i = 0, best_j = 1;
    long long best = -1;
    for (int i = 0; i < count_; ++i)
        for (int j = i + 1; j < count_; ++j) {
            const auto& a = rects_[static_cast<std::size_t>(i)];
            const auto& b = rects_[static_cast<std::size_t>(j)];
            const long long growth = merged(a, b).area() - a.area() - b.area();
            if (best < 0 || growth < best) best = growth, best_i = i, best_j = j;
        }
    const PixelRect b = take(best_j), a = take(best_i);  // the later one first: take moves the last into its place
    add(merged(a, b));
}

PixelRect Damage::take(int i) {
    const PixelRect r = rects_[static_cast<std::size_t>(i)];
    rects_[static_cast<std::size_t>(i)] = rects_[static_cast<std::size_t>(--count_)];
    return r;
}

long long Damage::area() const {
    long long a = 0;
    for (int i = 0; i < count_; ++i) a += rects_[static_cast<std::size_t>(i)].area();
    return a;
}

Damage changed_area(const DrawList& before, const DrawList& after, int viewport_w, int viewport_h) {
    Damage d(viewport_w, viewport_h);
    const auto& a = before.quads;
    const auto& b = after.quads;
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    const std::size_t a_end = a.size() - tail, b_end = b.size() - tail;
    if (a_end - head == b_end - head) {
        for (std::size_t i = head; i < a_end; ++i)
            if (!(a[i] == b[i])) d.add_quad(before, a[i]), d.add_quad(after, b[i]);
    } else {
        for (std::size_t i = head; i < a_end; ++i) d.add_quad(before, a[i]);
        for (std::size_t i = head; i < b_end; ++i) d.add_quad(after, b[i]);
    }
    return d;
}

}  // namespace eng
