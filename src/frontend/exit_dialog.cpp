#include "frontend/exit_dialog.h"

#include <algorithm>
#include <cmath>

#include "frontend/mainmenu.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "platform/services/platform_services.h"

bool ExitDialog::exitcheck = false;

namespace {
constexpr float kAwayX = 10;   // where the dialog waits, off the screen
constexpr float kDim = 0.6f;   // the dimming's alpha while the dialog is open, as under a panel
}  // namespace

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

// What lies under the dialog dims as it slides in and brightens as it leaves: fully dim on
// the screen's centre, clear 10 units away, where it waits.
void ExitDialog::dim_under() {
    eng::Object* dim = find("exit_dim");
    if (!dim || !dim->sprite()) return;
    const float away = std::clamp(std::fabs(object().local_position().x) / kAwayX, 0.0f, 1.0f);
    dim->sprite()->tint.a = kDim * (1 - away);
}

void ExitDialog::on_every_frame() {
    dim_under();
    if (!world().back_went_down() || !exitcheck) return;
    slide_to(0);
    mainmenu::set_menu_buttons(world(), false);
}

void ExitDialog::BtnYes() { world().platform().quit(); }

void ExitDialog::BtnNo() {
    slide_to(kAwayX);
    mainmenu::set_menu_buttons(world(), true);
}
