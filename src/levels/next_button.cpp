#include "levels/next_button.h"

#include "platform/core/behaviour.h"
#include "platform/core/offstage.h"
#include "platform/core/world.h"

void hold_back_next(const eng::Behaviour& level) { eng::offstage::wait(level.find("next")); }

eng::Tween bring_in_next(const eng::Behaviour& level, float y, eng::Ease ease) {
    eng::Object* next = level.find("next");
    eng::offstage::enter(level.world(), next, eng::offstage::Edge::below);
    return level.world().tweens().move(next, {.y = y}).time(1).ease(ease).local();
}
