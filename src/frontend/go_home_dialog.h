// Back in any scene but the menu: a small dialog in the style of the menu's exit dialog asks
// whether to go back to the menu. Its tick goes home, its cross (and Back again) plays on.
// It lies over a veil that takes every tap, so nothing of the scene under it reacts while it
// is up; the scene itself plays on behind it.
#pragma once

#include "platform/core/behaviour.h"

namespace eng {
class World;
}

class GoHomeDialog : public eng::Behaviour {
public:
    static constexpr int kOrder = 170;  // over every scene and advert, under the corner and gate
    static constexpr const char* kRootName = "go_home_dialog";
    static constexpr const char* kYesName = "go_home_yes";
    static constexpr const char* kNoName = "go_home_no";

    // The world's answer to a Back no overlay took: the dialog outside the menu (the menu has
    // its exit dialog). Installed once per run.
    static void install(eng::World& world);
    // Opens the dialog (nothing when one is up already).
    static void open(eng::World& world);

    void on_every_frame() override;

private:
    void build();
    void go_home();
    void play_on();
};
