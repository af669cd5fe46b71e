#include "page_layout.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <set>

namespace pack {

bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

namespace {

// A wrapped page being filled: which texels are spoken for, and with what. Frames come and go
// last in, first out, so a search can try one and take it back.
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
        marks_.push_back(added_.size());
        const bool ok = visit(f, [this](std::size_t at, const std::uint8_t* src) {
            if (taken_[at]) return std::memcmp(&image_.rgba[at * 4], src, 4) == 0;
            std::memcpy(&image_.rgba[at * 4], src, 4);
            taken_[at] = 1;
            added_.push_back(at);
            return true;
        });
        if (!ok) take_back();
        return ok;
    }

    // Removes the frame added last.
    void take_back() {
        for (std::size_t i = marks_.back(); i < added_.size(); ++i)
            taken_[added_[i]] = 0, std::memset(&image_.rgba[added_[i] * 4], 0, 4);
        added_.resize(marks_.back());
        marks_.pop_back();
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
    std::vector<std::size_t> added_;  // texels taken, in order
    std::vector<std::size_t> marks_;  // where each frame's texels begin in added_
};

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

// Up to 64 frames are laid out at once, as bits of a set.
using Set = std::uint64_t;
constexpr Set bit(int i) { return Set{1} << i; }
int lowest(Set s) { return std::countr_zero(s); }

// Columns (or rows) [a, a + an) and [b, b + bn) of the atlas meet on a page side of n.
bool meet_on_wrap(int a, int an, int b, int bn, int n) {
    if (an >= n || bn >= n) return true;
    const int d = ((b - a) % n + n) % n;
    return d < an || n - d < bn;
}

// Which frames a page of w x h can hold: `alone` those that fit by themselves, with[i] those
// that fit beside frame i. A texel agrees with every frame on it when it agrees with each, so
// a set of frames fits together when each pair does.
struct Holds {
    int w = 0, h = 0;
    Set alone = 0;
    std::vector<Set> with;

    long long area() const { return 1LL * w * h; }
    bool all(Set set) const {
        if (set & ~alone) return false;
        for (Set m = set; m; m &= m - 1)
            if (set & ~bit(lowest(m)) & ~with[static_cast<std::size_t>(lowest(m))]) return false;
        return true;
    }
};

Holds holds(const eng::Image& atlas, const std::vector<Rect>& frames, int w, int h) {
    const int n = static_cast<int>(frames.size());
    Holds out{w, h, 0, std::vector<Set>(frames.size(), 0)};
    Canvas c(atlas, w, h);
    for (int i = 0; i < n; ++i)
        if (c.add(frames[static_cast<std::size_t>(i)])) out.alone |= bit(i), c.take_back();
    for (int i = 0; i < n; ++i) {
        if (!(out.alone & bit(i))) continue;
        const Rect& a = frames[static_cast<std::size_t>(i)];
        c.add(a);
        for (int j = i + 1; j < n; ++j) {
            if (!(out.alone & bit(j))) continue;
            const Rect& b = frames[static_cast<std::size_t>(j)];
            const bool meet = meet_on_wrap(a.x - 1, a.w + 2, b.x - 1, b.w + 2, w) &&
                              meet_on_wrap(a.y - 1, a.h + 2, b.y - 1, b.h + 2, h);
            if (meet && !c.add(b)) continue;
            if (meet) c.take_back();
            out.with[static_cast<std::size_t>(i)] |= bit(j);
            out.with[static_cast<std::size_t>(j)] |= bit(i);
        }
        c.take_back();
    }
    return out;
}

// A page before it is painted: its size and the frames it holds.
struct Plan {
    int w = 0, h = 0;
    Set frames = 0;
};
using Layout = std::vector<Plan>;

long long area(const Layout& l) {
    long long a = 0;
    for (const Plan& p : l) a += 1LL * p.w * p.h;
    return a;
}

// Least area, and of equal areas the fewest pages (fewer texture switches).
bool better(const Layout& a, const Layout& b) {
    return area(a) < area(b) || (area(a) == area(b) && a.size() < b.size());
}

// Every page size the game can scale to, with what each holds. Frames are given heaviest
// first: the searches below rely on it to cut early.
class Layouts {
public:
    Layouts(const eng::Image& atlas, const std::vector<Rect>& frames) {
        for (const Rect& f : frames) weight_.push_back(1LL * (f.w + 2) * (f.h + 2));
        for (int w = 1; w <= atlas.width; w *= 2)
            for (int h = 1; h <= atlas.height; h *= 2) sizes_.push_back(holds(atlas, frames, w, h));
        std::stable_sort(sizes_.begin(), sizes_.end(), [](const Holds& a, const Holds& b) { return a.area() < b.area(); });
        for (const Holds& s : sizes_) placeable_ |= s.alone;
    }

    // Frames that fit no wrapped page: their rings clash with themselves.
    Set placeable() const { return placeable_; }

    // The smallest page holding `set`, if any (w == 0: none).
    Plan smallest(Set set) const {
        for (const Holds& s : sizes_)
            if (s.all(set)) return {s.w, s.h, set};
        return {};
    }

    // Biggest frame first, each onto the first page that still holds it, else onto a new page
    // at least `min_side` on each side; then each page takes the smallest size holding its set.
    Layout first_fit(int min_side) const {
        Layout pages;
        for (Set m = placeable_; m; m &= m - 1) {
            const int i = lowest(m);
            bool placed = false;
            for (Plan& p : pages)
                if ((placed = size_of(p).all(p.frames | bit(i)))) {
                    p.frames |= bit(i);
                    break;
                }
            if (placed) continue;
            for (const Holds& s : sizes_)
                if (std::min(s.w, s.h) >= min_side && (s.alone & bit(i))) {
                    pages.push_back({s.w, s.h, bit(i)});
                    placed = true;
                    break;
                }
            if (!placed) pages.push_back(smallest(bit(i)));
        }
        for (Plan& p : pages) p = smallest(p.frames);
        return pages;
    }

    // Pages chosen one at a time, each the size and set of frames that puts the most frame
    // texels on the fewest page texels; with `biggest_first`, the set holds the biggest frame
    // left, as a shelf packer starts.
    Layout densest_first(bool biggest_first) const {
        Layout pages;
        for (Set left = placeable_; left;) {
            const Set must = biggest_first ? bit(lowest(left)) : 0;
            Plan best;
            double best_density = -1;
            for (const Holds& s : sizes_) {
                if ((s.alone & must) != must) continue;
                Set candidates = left & ~must;
                if (must) candidates &= s.with[static_cast<std::size_t>(lowest(must))];
                const Set set = heaviest(s, candidates, must);
                const double density = static_cast<double>(weight(set)) / static_cast<double>(s.area());
                if (set && density > best_density) best = {s.w, s.h, set}, best_density = density;
            }
            pages.push_back(best);
            left &= ~best.frames;
        }
        return pages;
    }

    // The least area for a few frames, over every way to split them into pages.
    Layout exact(Set set) const {
        std::vector<int> index;
        for (Set m = set; m; m &= m - 1) index.push_back(lowest(m));
        const int k = static_cast<int>(index.size());
        const std::size_t subsets = std::size_t{1} << k;
        std::vector<long long> cost(subsets, -1);  // the smallest page holding the subset, -1: none
        std::vector<Plan> page(subsets);
        std::vector<Set> global(subsets, 0);
        for (std::size_t sub = 1; sub < subsets; ++sub)
            global[sub] = global[sub & (sub - 1)] | bit(index[static_cast<std::size_t>(std::countr_zero(sub))]);
        std::vector<std::uint8_t> fits(subsets);
        for (const Holds& s : sizes_) {  // smallest first: the first size that holds a subset is its cost
            if (!(s.alone & set)) continue;
            fits[0] = 1;
            for (std::size_t sub = 1; sub < subsets; ++sub) {
                const std::size_t rest = sub & (sub - 1);
                const int i = index[static_cast<std::size_t>(std::countr_zero(sub))];
                fits[sub] = fits[rest] && (s.alone & bit(i)) && !(global[rest] & ~s.with[static_cast<std::size_t>(i)]);
                if (fits[sub] && cost[sub] < 0) cost[sub] = s.area(), page[sub] = {s.w, s.h, global[sub]};
            }
        }
        // best[sub]: least (area, pages) splitting sub; the page holding sub's lowest frame is chosen first.
        std::vector<std::pair<long long, int>> best(subsets, {-1, 0});
        std::vector<std::size_t> first(subsets, 0);
        best[0] = {0, 0};
        for (std::size_t sub = 1; sub < subsets; ++sub) {
            const std::size_t low = sub & (~sub + 1), others = sub & ~low;
            for (std::size_t part = others;; part = (part - 1) & others) {
                const std::size_t take = part | low;
                if (cost[take] >= 0 && best[sub ^ take].first >= 0) {
                    const std::pair<long long, int> c{cost[take] + best[sub ^ take].first, best[sub ^ take].second + 1};
                    if (best[sub].first < 0 || c < best[sub]) best[sub] = c, first[sub] = take;
                }
                if (part == 0) break;
            }
        }
        Layout out;
        for (std::size_t sub = subsets - 1; sub; sub ^= first[sub]) out.push_back(page[first[sub]]);
        return out;
    }

    // Pairs of pages laid out again exactly while that saves area.
    Layout refine(Layout pages) const {
        std::set<Set> tried;  // unions that no exact layout improved
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t a = 0; a < pages.size() && !changed; ++a)
                for (std::size_t b = a + 1; b < pages.size() && !changed; ++b) {
                    const Set both = pages[a].frames | pages[b].frames;
                    if (std::popcount(both) > kExact || tried.count(both)) continue;
                    Layout pair{pages[a], pages[b]}, again = exact(both);
                    if (!better(again, pair)) {
                        tried.insert(both);
                        continue;
                    }
                    pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(b));
                    pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(a));
                    pages.insert(pages.end(), again.begin(), again.end());
                    changed = true;
                }
        }
        return pages;
    }

    static constexpr int kExact = 14;  // frames an exact layout takes (it tries 3^n splits)

private:
    const Holds& size_of(const Plan& p) const {
        for (const Holds& s : sizes_)
            if (s.w == p.w && s.h == p.h) return s;
        return sizes_.back();
    }

    long long weight(Set set) const {
        long long sum = 0;
        for (; set; set &= set - 1) sum += weight_[static_cast<std::size_t>(lowest(set))];
        return sum;
    }

    // The heaviest subset of `candidates` that page `s` holds beside `chosen`, by branch and
    // bound; a search that runs long keeps the best found so far.
    Set heaviest(const Holds& s, Set candidates, Set chosen) const {
        Set best = chosen;
        long long best_weight = weight(chosen), steps = 0;
        const auto search = [&](auto& self, Set cand, Set taken, long long w) -> void {
            if (++steps > kMaxSteps || w + weight(cand) <= best_weight) return;
            if (!cand) {
                best = taken, best_weight = w;
                return;
            }
            const int i = lowest(cand);
            self(self, cand & s.with[static_cast<std::size_t>(i)], taken | bit(i), w + weight_[static_cast<std::size_t>(i)]);
            self(self, cand & ~bit(i), taken, w);
        };
        search(search, candidates & s.alone, chosen, best_weight);
        return best;
    }

    static constexpr long long kMaxSteps = 20000;
    std::vector<long long> weight_;
    std::vector<Holds> sizes_;  // smallest first
    Set placeable_ = 0;
};

}  // namespace

std::vector<Page> lay_out_pages(const eng::Image& atlas, const std::vector<Rect>& frames, bool atlas_repeats) {
    if (frames.empty()) return {};
    if (atlas_repeats || !is_power_of_two(atlas.width) || !is_power_of_two(atlas.height))
        return {whole(atlas, frames, atlas_repeats)};
    if (frames.size() > 64) {  // in sets of 64
        std::vector<Page> pages;
        for (std::size_t first = 0; first < frames.size(); first += 64) {
            const std::vector<Rect> some(frames.begin() + static_cast<std::ptrdiff_t>(first),
                                         frames.begin() + static_cast<std::ptrdiff_t>(std::min(frames.size(), first + 64)));
            for (Page& p : lay_out_pages(atlas, some, false)) {
                for (int& i : p.frames) i += static_cast<int>(first);
                pages.push_back(std::move(p));
            }
        }
        return pages;
    }
    std::vector<int> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return 1LL * frames[a].w * frames[a].h > 1LL * frames[b].w * frames[b].h;
    });
    std::vector<Rect> heaviest_first;
    for (int i : order) heaviest_first.push_back(frames[static_cast<std::size_t>(i)]);
    const Layouts layouts(atlas, heaviest_first);

    // Few frames: every split. More: a few quick layouts, each mended two pages at a time.
    Layout best;
    if (std::popcount(layouts.placeable()) <= Layouts::kExact) {
        best = layouts.exact(layouts.placeable());
    } else {
        std::vector<Layout> tries;
        for (int min_side : {1, 128, 256, 512, 1024}) tries.push_back(layouts.first_fit(min_side));
        for (bool biggest_first : {false, true}) tries.push_back(layouts.densest_first(biggest_first));
        for (Layout& l : tries) {
            l = layouts.refine(std::move(l));
            if (best.empty() || better(l, best)) best = std::move(l);
        }
    }

    const auto original = [&](Set set) {
        std::vector<int> which;
        for (; set; set &= set - 1) which.push_back(order[static_cast<std::size_t>(lowest(set))]);
        return which;
    };
    std::vector<Page> pages;
    for (const Plan& p : best) pages.push_back(paint(atlas, frames, original(p.frames), p.w, p.h));
    const Set all = frames.size() == 64 ? ~Set{0} : bit(static_cast<int>(frames.size())) - 1;
    if (const Set rest = all & ~layouts.placeable()) {
        std::vector<Rect> rects;
        const std::vector<int> which = original(rest);
        for (int i : which) rects.push_back(frames[static_cast<std::size_t>(i)]);
        Page p = whole(atlas, rects, false);
        p.frames = which;
        std::sort(p.frames.begin(), p.frames.end());
        pages.push_back(std::move(p));
    }
    return pages;
}

}  // namespace pack
