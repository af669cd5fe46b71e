// The maker's logo that opens scene 0: "Tarvo", "Wimble" and "Quessa" pop in one after the
// other, the hat does its little trick once, and then "MainMenu" slides in over the logo and
// the menu starts its entrance. The logo plays from its first frame, once per run: when
// "home" brings the child back to scene 0, the menu is in its place at once. In the browser the
// menu's files come while the logo plays: the menu slides in once they are all here.
#pragma once

#include <span>
#include <string>

#include "platform/core/behaviour.h"

class Logo : public eng::Behaviour {
public:
    void on_first_frame() override;
    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

    void StartLogo();

    // The scene check: the hat's default clip must end, or the menu would never come.
    // Empty when "HatAnim" can hand over, else what is wrong with it.
    static std::string hat_clip_problem(const eng::World& world);

    // Tests run many games in one process; the real game never calls this.
    static void reset_for_tests() { played = false; }

private:
    void ScaleWimble();
    void ScaleQuessa();
    void AnimHat();
    void LoadNextObject();
    void StartMenu();
    void scale_word(const char* word, const char* completion);

    static bool played;  // the logo has played in this run
    bool frames_here(const eng::Object& hat);  // every frame of the hat's clip can be drawn
    bool waiting_for_hat_ = false;   // the words are up; the hat's frames are still on their way
    bool waiting_for_menu_ = false;  // the hat is done; the menu's files are still on their way
};
