#include "page_layout.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace pack {

bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

namespace {

int next_power_of_two(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// A wrapped page being filled: which texels are spoken for, and with what.
class Canvas {
public:
    Canvas(const eng::Image& atlas, int w, int h) : atlas_(atlas), taken_(static_cast<std::size_t>(w) * h, 0) {
        image_.width = w;
        image_.height = h;
        image_.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    }

    // Adds the frame when none of its texels clashes with one already there, its own
    // wrapped texels included; otherwise leaves the page as it was.
    bool add(const Rect& f) {
        added_.clear();
        const bool ok = visit(f, [this](std::size_t at, const std::uint8_t* src) {
            if (taken_[at]) return std::memcmp(&image_.rgba[at * 4], src, 4) == 0;
            std::memcpy(&image_.rgba[at * 4], src, 4);
            taken_[at] = 1;
            added_.push_back(at);
            return true;
        });
        if (!ok)
            for (std::size_t at : added_) taken_[at] = 0, std::memset(&image_.rgba[at * 4], 0, 4);
        return ok;
    }

    eng::Image& image() { return image_; }


private:
    template <class Fn>
    bool visit(const Rect& f, Fn fn) {
        const int w = image_.width, h = image_.height, aw = atlas_.width, ah = atlas_.height;
        for (int y = f.y - 1; y <= f.y + f.h; ++y) {
            const int sy = std::clamp(y, 0, ah - 1), py = ((y % h) + h) % h;
            for (int x = f.x - 1; x <= f.x + f.w; ++x) {
                const int sx = std::clamp(x, 0, aw - 1), px = ((x % w) + w) % w;
                if (!fn(static_cast<std::size_t>(py) * w + px, &atlas_.rgba[(static_cast<std::size_t>(sy) * aw + sx) * 4]))
                    return false;
            }
        }
        return true;
    }

    const eng::Image& atlas_;
    eng::Image image_;
    std::vector<std::uint8_t> taken_;
    std::vector<std::size_t> added_;
};

bool fits(const eng::Image& atlas, const std::vector<Rect>& frames, const std::vector<int>& which, int w, int h) {
    Canvas c(atlas, w, h);
    for (int i : which)
        if (!c.add(frames[static_cast<std::size_t>(i)])) return false;
    return true;
}

Page paint(const eng::Image& atlas, const std::vector<Rect>& frames, std::vector<int> which, int w, int h) {
    Canvas c(atlas, w, h);
    for (int i : which) c.add(frames[static_cast<std::size_t>(i)]);
    std::sort(which.begin(), which.end());
    return {std::move(c.image()), true, std::move(which)};
}

// The whole atlas as it is sampled without wrapping; only the frames' texels are kept.
Page whole(const eng::Image& atlas, const std::vector<Rect>& frames, bool repeat) {
    Page page{eng::Image{atlas.width, atlas.height, std::vector<std::uint8_t>(atlas.rgba.size(), 0)}, repeat, {}};
    if (repeat) page.image = atlas;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        page.frames.push_back(static_cast<int>(i));
        if (repeat) continue;
        const Rect& f = frames[i];
        const int x0 = std::max(0, f.x - 1), x1 = std::min(atlas.width, f.x + f.w + 1);
        for (int y = std::max(0, f.y - 1); y < std::min(atlas.height, f.y + f.h + 1); ++y) {
            const std::size_t at = (static_cast<std::size_t>(y) * atlas.width + x0) * 4;
            std::memcpy(&page.image.rgba[at], &atlas.rgba[at], static_cast<std::size_t>(x1 - x0) * 4);
        }
    }
    return page;
}

}  // namespace

namespace {

// Biggest frames first, each onto the first page it fits, else onto a new page big enough for
// it and at least `min_side` on each side; then every page shrinks while its frames still fit.
std::vector<Page> greedy(const eng::Image& atlas, const std::vector<Rect>& frames, int min_side) {
    std::vector<int> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return 1LL * frames[a].w * frames[a].h > 1LL * frames[b].w * frames[b].h;
    });
    struct Open {
        Canvas canvas;
        std::vector<int> frames;
    };
    std::vector<Open> open;
    std::vector<int> unplaced;
    for (int i : order) {
        const Rect& f = frames[static_cast<std::size_t>(i)];
        bool placed = false;
        for (Open& o : open)
            if ((placed = o.canvas.add(f))) {
                o.frames.push_back(i);
                break;
            }
        if (placed) continue;
        const int w = std::min(atlas.width, std::max(min_side, next_power_of_two(f.w + 2)));
        const int h = std::min(atlas.height, std::max(min_side, next_power_of_two(f.h + 2)));
        Open o{Canvas(atlas, w, h), {}};
        if (o.canvas.add(f)) {
            o.frames.push_back(i);
            open.push_back(std::move(o));
        } else {
            unplaced.push_back(i);  // its ring clashes with itself: only the unwrapped atlas holds it
        }
    }
    std::vector<Page> pages;
    for (Open& o : open) {
        int w = o.canvas.image().width, h = o.canvas.image().height;
        for (bool shrunk = true; shrunk;) {
            shrunk = false;
            if (w > 1 && w >= h && fits(atlas, frames, o.frames, w / 2, h)) w /= 2, shrunk = true;
            else if (h > 1 && fits(atlas, frames, o.frames, w, h / 2)) h /= 2, shrunk = true;
            else if (w > 1 && fits(atlas, frames, o.frames, w / 2, h)) w /= 2, shrunk = true;
        }
        pages.push_back(paint(atlas, frames, o.frames, w, h));
    }
    if (!unplaced.empty()) {
        std::vector<Rect> rest;
        for (int i : unplaced) rest.push_back(frames[static_cast<std::size_t>(i)]);
        Page p = whole(atlas, rest, false);
        p.frames = unplaced;
        std::sort(p.frames.begin(), p.frames.end());
        pages.push_back(std::move(p));
    }
    return pages;
}

long long area(const std::vector<Page>& pages) {
    long long a = 0;
    for (const Page& p : pages) a += 1LL * p.image.width * p.image.height;
    return a;
}

}  // namespace

std::vector<Page> lay_out_pages(const eng::Image& atlas, const std::vector<Rect>& frames, bool atlas_repeats) {
    if (frames.empty()) return {};
    if (atlas_repeats || !is_power_of_two(atlas.width) || !is_power_of_two(atlas.height))
        return {whole(atlas, frames, atlas_repeats)};
    // Small first pages fit single frames tightly, large ones let frames share: keep the
    // least area, and of equal areas the fewest pages (fewer texture switches).
    std::vector<Page> best;
    for (int min_side : {1, 128, 256, 512, 1024}) {
        std::vector<Page> pages = greedy(atlas, frames, min_side);
        if (best.empty() || area(pages) < area(best) || (area(pages) == area(best) && pages.size() < best.size()))
            best = std::move(pages);
    }
    return best;
}

}  // namespace pack
