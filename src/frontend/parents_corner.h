// The parents' corner: the small grown-up button on the menu opens, behind the parental
// gate, a panel with two switches, for the music and for every other sound. They act at once
// and are kept in the settings store for the next run.
#pragma once

#include <span>

#include "platform/core/behaviour.h"

class ParentsCorner : public eng::Behaviour {
public:
    static constexpr int kOrder = 175;  // over the menu and its dialogs, under the gate
    static constexpr const char* kRootName = "parents_corner";
    static constexpr const char* kMusicName = "parents_music";
    static constexpr const char* kSoundsName = "parents_sounds";
    static constexpr const char* kCloseName = "parents_close";

    std::span<const eng::Method> methods() const override;

    // The menu's button: the gate first, then the panel.
    void open();

private:
    void show_panel();
    void show_switches();
};
