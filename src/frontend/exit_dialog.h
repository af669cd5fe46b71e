// The menu's exit dialog: it waits out of sight at (10, 0, 0); Back slides it in while the
// menu has armed it (`exitcheck`), the door quits, the play arrow slides it out again.
#pragma once

#include <span>

#include "platform/core/behaviour.h"

class ExitDialog : public eng::Behaviour {
public:
    // Back may open the dialog. Static: it keeps its value across scene loads until the menu
    // changes it.
    static bool exitcheck;

    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

    // Tests run many games in one process; the real game never calls this.
    static void reset_for_tests() { exitcheck = false; }

private:
    void BtnYes();
    void BtnNo();
    void slide_to(float x);
    void dim_under();
};
