#include "effects/blink_effect.h"

#include "platform/core/components.h"
#include "platform/core/world.h"

void BlinkEffect::on_first_frame() { hide_then_wait(); }

void BlinkEffect::hide_then_wait() {
    if (object().sprite()) object().sprite()->tint = eng::Color::white(0);
    time = world().random().range(0.0f, 1.0f);
    world().timers().after(*this, time, [this] { show_then_wait(); });
}

void BlinkEffect::show_then_wait() {
    if (object().sprite()) object().sprite()->tint = eng::Color::white(1);
    time = world().random().range(0.0f, 1.0f);
    // The sequence starts over; a wait of 0 s still lands in a later frame.
    world().timers().after(*this, time, [this] { hide_then_wait(); });
}
