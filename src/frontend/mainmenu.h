// The main menu of scene 0: it sets the screen up, starts a new play-through, keeps the music
// going, brings the title, "Play" and the depot in, and holds the menu buttons behind the
// privacy panel until a grown-up has confirmed it once on this device.
#pragma once

#include <span>

#include "platform/core/behaviour.h"
#include "platform/core/registry.h"

class mainmenu : public eng::Behaviour {
public:
    eng::ObjectRef privacyBtnCheck;  // the privacy panel

    void on_created() override;
    void on_first_frame() override;
    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

    // The entrance of the title and "Play". The logo calls it when the menu has arrived.
    void StartMenuObjects();
    void okBtn();
    void privacyBtn();

    // "Play", the depot and "privacybtn" react, or not; the exit dialog switches them too.
    static void set_menu_buttons(eng::World& world, bool enabled);

    // Tests run many games in one process; the real game never calls this.
    static void reset_for_tests() { first = true; }

private:
    void fit_privacy_veil();
    void keep_music_going();  // the background music plays unless it already does
    void shw_btns();
    void scale_btns();
    void play();
    void depot();
    void rate();


    static bool first;  // the ads are not yet initialised from the menu in this run
};
