// Every screen shape a child may hold: on every built scene at 4:3, 16:9 and 21:9, whatever
// the child must reach (a draggable part, its slot, a button) lies wholly inside the view
// wherever it comes to rest while the autoplayer plays the scene through; and on an upright
// phone (9:19.5) as on the others, every overlay's close buttons lie inside the view, a
// finger wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "ads/ads_fixture.h"
#include "ads/parental_gate.h"
#include "levels/drag.h"
#include "platform/render/assets.h"
#include "platform/simulated/ads_simulated.h"
#include "platform/simulated/simulated_rating_prompt.h"
#include "support/playthrough.h"

namespace {

struct Shape {
    const char* name;
    eng::Vec2 px;
};
const Shape kTablet{"4:3", {1024, 768}}, kWide{"16:9", {1280, 720}}, kUltraWide{"21:9", {2520, 1080}},
    kUpright{"9:19.5", {900, 1950}};

struct Box {
    eng::Vec2 min, max;
};

// What the child sees of an object: its sprite's quad, or its collider without a sprite.
Box bounds(const eng::Object& o) {
    const eng::SpriteRenderer* s = o.sprite();
    if (!s || !s->atlas || s->frame < 0) {
        Box b;
        o.collider()->world_bounds(o, b.min, b.max);
        return b;
    }
    const eng::Vec2 size = s->draw_size();
    const eng::Vec2 pivot = s->atlas->frame(s->frame).pivot;
    const eng::Vec2 lo{-pivot.x * size.x, -pivot.y * size.y}, hi = lo + size;
    const eng::Affine m = o.world_matrix();
    Box b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (eng::Vec2 c : {lo, hi, eng::Vec2{lo.x, hi.y}, eng::Vec2{hi.x, lo.y}}) {
        const eng::Vec2 w = m.apply(c);
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
    }
    return b;
}

bool inside(const Box& b, const eng::ViewRect& v, float slack = 0.01f) {
    return b.min.x >= v.left - slack && b.max.x <= v.right + slack && b.min.y >= v.bottom - slack &&
           b.max.y <= v.top + slack;
}
bool overlaps(const Box& b, const eng::ViewRect& v) {
    return b.max.x > v.left && b.min.x < v.right && b.max.y > v.bottom && b.min.y < v.top;
}

bool draggable(const eng::Object& o) {
    for (auto& b : o.behaviours())
        if (b->live() && dynamic_cast<const Drag*>(b.get())) return true;
    return false;
}

// Watches every frame: a thing at rest (same place on the screen as the frame before, so not
// while the camera pans) that the child must
// reach must be wholly in view. A button waiting out of sight (wholly outside, "next" before
// it slides in) is allowed; one cut by the edge is not. A draggable part and its slot must be
// wholly in view whenever the part is at rest.
class ReachWatch {
public:
    explicit ReachWatch(eng::World& w) : world_(w) {}
    void check(std::vector<std::string>& faults) {
        const eng::ViewRect v = world_.view();
        std::unordered_map<std::uint32_t, eng::Vec2> now;
        for (auto& up : world_.objects()) {
            const eng::Object& o = *up;
            if (o.destroyed() || !o.active_in_hierarchy() || !o.collider()) continue;
            const bool part = draggable(o);
            const bool button = o.button() && o.button()->enabled;
            if (!part && !button) continue;
            const eng::Vec2 on_screen = world_.world_to_screen(o.position().xy());
            now[o.id()] = on_screen;
            const auto before = last_.find(o.id());
            const bool at_rest = before != last_.end() && before->second == on_screen;
            if (!at_rest || world_.pointer_target() == &o) continue;
            const Box b = bounds(o);
            if (part ? !inside(b, v) : overlaps(b, v) && !inside(b, v)) fault(faults, o, "cut off by the view's edge");
            if (part)
                if (const eng::Object* slot = world_.find(o.name() + "a"); slot && !inside(bounds(*slot), v))
                    fault(faults, *slot, "slot outside the view");
        }
        last_ = std::move(now);
    }

private:
    void fault(std::vector<std::string>& faults, const eng::Object& o, const char* what) {
        const std::string line = o.name() + ": " + what;
        if (std::find(faults.begin(), faults.end(), line) == faults.end()) faults.push_back(line);
    }
    eng::World& world_;
    std::unordered_map<std::uint32_t, eng::Vec2> last_;
};

class EveryScene : public ::testing::TestWithParam<std::tuple<int, Shape>> {};

// The autoplayer plays each scene to its end (or for a while, where nothing ends by itself):
// it only drags what is offered and still on the screen, so a level it cannot finish shows
// as a load that never comes.
TEST_P(EveryScene, all_a_child_must_reach_lies_inside_the_view_at_rest) {
    const auto [scene, shape] = GetParam();
    GameManager::reset_for_tests();
    GameManager::Instance().red = GameManager::Instance().red_bogie = true;
    fixtures::Playthrough p(static_cast<std::uint64_t>(scene) + 3, shape.px);
    p.load(scene);
    ReachWatch watch(p.world());
    std::vector<std::string> faults;
    const std::size_t loads = p.world().load_requests().size();
    const bool left = p.play_until(
        [&] {
            watch.check(faults);
            return p.world().load_requests().size() > loads;
        },
        90);
    for (const std::string& f : faults) ADD_FAILURE() << f;
    const bool ends_by_itself = scene != 20;  // the developer scene waits for a developer
    if (ends_by_itself) { EXPECT_TRUE(left) << "the autoplayer could not play the scene through"; }
}

std::string shape_name(const ::testing::TestParamInfo<std::tuple<int, Shape>>& info) {
    std::string s = std::get<1>(info.param).name;
    std::replace(s.begin(), s.end(), ':', 'x');
    std::replace(s.begin(), s.end(), '.', '_');
    return "scene" + std::to_string(std::get<0>(info.param)) + "_" + s;
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryScene,
                         ::testing::Combine(::testing::ValuesIn(fixtures::built_scenes()),
                                            ::testing::Values(kTablet, kWide, kUltraWide)),
                         shape_name);

// --- overlays ---

struct Overlay {
    const char* name;
    std::function<void(fixtures::AdsWorld&)> open;
};

class EveryOverlay : public ::testing::TestWithParam<Shape> {};

TEST_P(EveryOverlay, close_buttons_lie_inside_the_view_and_are_a_finger_wide) {
    const Shape shape = GetParam();
    const Overlay overlays[] = {
        {"interstitial", [](fixtures::AdsWorld& w) { w.ads->ShowInterstitial(); }},
        {"rewarded", [](fixtures::AdsWorld& w) { w.ads->ShowRewardedAd([] {}, [] {}); }},
        {"gate", [](fixtures::AdsWorld& w) { ParentalGate::open(w.world(), "https://example.org"); }},
        {"rating dialog", [](fixtures::AdsWorld& w) {
             w.world().rating().count_event();
             w.world().rating().show_if_conditions_met();
         }},
    };
    for (const Overlay& overlay : overlays) {
        SCOPED_TRACE(overlay.name);
        fixtures::AdsWorld w;
        w.driver.world().set_screen_size(shape.px);
        w.world().set_ads(std::make_unique<eng::SimulatedAdsSdk>(w.world(), eng::AdsMode::fill));
        w.step();
        w.ads->InitializeAds();
        w.driver.run_for(3);  // adverts loaded
        overlay.open(w);
        w.step(2);
        const eng::ViewRect v = w.world().view();
        int closers = 0;
        for (auto& up : w.world().objects()) {
            const eng::Object& b = *up;
            if (b.destroyed() || !b.active_in_hierarchy() || !b.button() || !b.collider()) continue;
            if (!b.button()->closes_on_back) continue;
            ++closers;
            const Box box = bounds(b);
            EXPECT_TRUE(inside(box, v, 0)) << b.name();
            EXPECT_GE(box.max.x - box.min.x, 1.0f) << b.name();
            EXPECT_GE(box.max.y - box.min.y, 1.0f) << b.name();
            // and a tap there reaches it, above the overlay's backdrop
            EXPECT_EQ(w.world().collider_at((box.min + box.max) * 0.5f), &b) << b.name();
        }
        EXPECT_EQ(closers, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryOverlay, ::testing::Values(kTablet, kWide, kUltraWide, kUpright),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             std::string s = info.param.name;
                             std::replace(s.begin(), s.end(), ':', 'x');
                             std::replace(s.begin(), s.end(), '.', '_');
                             return "at_" + s;
                         });

}  // namespace
