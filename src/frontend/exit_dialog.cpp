/*
 * Turns a Back press into a slide to x = 0, and BtnNo into a slide back to x = 10. Each slide also
 * switches the main menu's buttons, off on the way in and on again on the way out, so the menu
 * cannot be tapped behind the dialog.
 */
#include "frontend/exit_dialog.h"

#include "frontend/mainmenu.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"

bool ExitDialog::exitcheck = false;

std::span<const eng::Method> ExitDialog::methods() const {
    static const eng::Method table[] = {
        eng::method<&ExitDialog::BtnYes>("BtnYes"),
        eng::method<&ExitDialog::BtnNo>("BtnNo"),
    };
    return table;
}

void ExitDialog::slide_to(float x) {
    world().tweens().stop_all(object());  // a quick Back and No: the last one decides
    world().tweens().move(object(), {.x = x, .y = 0, .z = 0}).time(0.3f).ease(eng::Ease::easeOutQuad);
}

void ExitDialog::on_every_frame() {
    if (!world().back_went_down() || !exitcheck) return;
    slide_to(0);
    mainmenu::set_menu_buttons(world(), false);
}

void ExitDialog::BtnYes() { world().platform().quit(); }

void ExitDialog::BtnNo() {
    slide_to(10);
    mainmenu::set_menu_buttons(world(), true);
}
