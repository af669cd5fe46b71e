// The parents' corner: the grown-ups' button on the menu opens, behind the parental gate, a
// panel in the run's language: on the left the sound switches (each acts at once and is kept
// in the settings store for the next run) and below them the child's age group, which fits
// the levels to the child (levels/age_fit.cpp), on the right
// what the game keeps, what its adverts are and which language it speaks.
#pragma once

#include <span>

#include "platform/core/behaviour.h"

class ParentsCorner : public eng::Behaviour {
public:
    static constexpr int kOrder = 175;  // over the menu and its dialogs, under the gate
    static constexpr const char* kRootName = "parents_corner";
    static constexpr const char* kMusicName = "parents_music";
    static constexpr const char* kSoundsName = "parents_sounds";
    static constexpr const char* kVoiceName = "parents_voice";
    static constexpr const char* kAgeName = "parents_age";
    static constexpr const char* kCloseName = "parents_close";

    std::span<const eng::Method> methods() const override;

    // The menu's button: the gate first, then the panel.
    void open();
    // The panel at once, as the gate hands over to it (and --overlay corner shows it).
    void show_panel();

private:
    void show_switches();
};
