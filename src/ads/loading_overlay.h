// The loading overlay that scenes 1, 4 and 7 open behind: a bar that fills in about 3.6 s, a
// picture that tells whether the device is online, the banner while it fills and one
// interstitial when the bar reaches 0.8.
//
// It is not a behaviour of its own. A host controller embeds one LoadingOverlay as a member
// and runs its steps from its own engine calls:
//
//     class scene1_train : public eng::Behaviour {
//         ...
//         bool check_all = false;
//         LoadingOverlay overlay;          // the seven fields follow the host's own
//     };
//
//     void scene1_train::on_first_frame() {
//         check_all = false;
//         overlay.open();                  // steps 1-4 in their usual order
//     }
//     void scene1_train::on_every_frame() {
//         ...level-end test first...
//         overlay.every_frame(world(), [this] {
//             // closing steps: run after isOk turns false, before Obj is hidden
//             if (auto* ads = ads_manager()) ads->HideBanner();
//             ...opening tweens...
//         });
//     }
//
// A host that needs another first-frame order calls the four steps itself (scene 7 runs
// show_root, show_banner, start, reset_bar). Registration of the scene-set fields:
//
//     r.add<scene1_train>("scene1_train", joined_fields({...own fields...},
//                         loading_overlay_fields<&scene1_train::overlay>()), ...);
//
// The ads manager is reached through ads_manager(), which is nullptr when scene 0's manager
// does not exist (a level started alone in a test); every ads call of the overlay is skipped
// then, and the bar runs the same.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/registry.h"

namespace eng {
class World;
}

struct LoadingOverlay {
    static constexpr float kBarHeight = 0.28f;
    static constexpr float kGrowthPerSecond = 0.5f;
    static constexpr float kAdvertWidth = 0.8f;
    static constexpr float kFullWidth = 1.8f;

    // The seven fields, in their order. Obj, bar, loading and the two sprites are set by the
    // scene; isOk and adCalled by the code.
    bool isOk = false;
    eng::ObjectRef Obj;
    eng::ObjectRef bar;
    bool adCalled = false;
    eng::ObjectRef loading;
    eng::SpriteRef loadingSprite;
    eng::SpriteRef loadingAdSprite;

    // First frame: the four steps in order (1 show Obj, 2 isOk, 3 showBanner, 4 bar size).
    void open();
    void show_root();    // step 1
    void start();        // step 2
    void show_banner();  // step 3
    void reset_bar();    // step 4

    // Every frame while isOk: picture, growth, the interstitial once, and the end. On the
    // frame the overlay ends, `closing` runs after isOk turns false and before Obj is hidden.
    template <class Closing>
    void every_frame(eng::World& world, Closing&& closing) {
        if (!advance(world)) return;
        closing();
        hide_root();
    }
    void every_frame(eng::World& world) {
        every_frame(world, [] {});
    }

    float bar_width() const;

private:
    // Steps 1 to 4 of a frame; true on the frame the overlay ends (isOk already false).
    bool advance(eng::World& world);
    void hide_root();
    void set_bar_width(float width);
};

// The scene-set fields of an embedded overlay, named as in the scenes: "Obj", "bar",
// "loading", "loadingSprite", "loadingAdSprite".
template <auto Member>
std::vector<eng::FieldSpec> loading_overlay_fields() {
    using Host = typename eng::detail::member_of<decltype(Member)>::owner;
    // Every one is a reference the overlay follows: required, bar and picture with a sprite.
    auto overlay_field = [](std::string name, auto part, unsigned needs = eng::needs_nothing) {
        return eng::FieldSpec{std::move(name),
                              [part](eng::Behaviour& b, const nlohmann::json& j, eng::FieldContext& ctx) {
                                  LoadingOverlay& o = static_cast<Host&>(b).*Member;
                                  eng::detail::read_value(j, o.*part, ctx);
                              },
                              true, needs};
    };
    return {overlay_field("Obj", &LoadingOverlay::Obj), overlay_field("bar", &LoadingOverlay::bar, eng::needs_sprite),
            overlay_field("loading", &LoadingOverlay::loading, eng::needs_sprite),
            overlay_field("loadingSprite", &LoadingOverlay::loadingSprite),
            overlay_field("loadingAdSprite", &LoadingOverlay::loadingAdSprite)};
}

inline std::vector<eng::FieldSpec> joined_fields(std::vector<eng::FieldSpec> a, std::vector<eng::FieldSpec> b) {
    for (auto& f : b) a.push_back(std::move(f));
    return a;
}
