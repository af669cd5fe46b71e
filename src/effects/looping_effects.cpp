/*
 * Turns a row of LoopingMotion data into one tween. Each subclass hands its own constant to
 * LoopingEffect, which keeps only a reference, so the data must outlive the effect; on_first_frame
 * then reads it.
 */
#include "effects/looping_effects.h"

#include "platform/core/tween.h"
#include "platform/core/world.h"

using eng::Ease;
using eng::Loop;

struct LoopingMotion {
    enum class Kind { rotate, scale } kind;
    float turn_first;  // degrees about z, applied at once
    // A rotate motion must set x, since it is dereferenced without a check.
    eng::Axes to;      // rotate: x holds the angle
    // Wins over time; at 0 the time field is used instead.
    float speed;       // > 0: duration follows from the distance
    float time;
    Ease ease;
    Loop loop;
};

namespace {
const LoopingMotion kButton{LoopingMotion::Kind::rotate, 5, {.x = -5}, 45, 0, Ease::linear, Loop::ping_pong};
const LoopingMotion kArrow{LoopingMotion::Kind::scale, 0, {.x = 0.98f}, 0.1f, 0, Ease::linear, Loop::ping_pong};
const LoopingMotion kLoopRotate{LoopingMotion::Kind::rotate, 0, {.x = -1080}, 45, 0, Ease::linear, Loop::loop};
// From +5 degrees this is 15005 degrees at 20 a second, about 750 s, and then it stops.
const LoopingMotion kRotation{LoopingMotion::Kind::rotate, 5, {.x = -15000}, 20, 0, Ease::linear, Loop::none};
const LoopingMotion kScaleBtn{LoopingMotion::Kind::scale, 0, {.x = 1.1f, .y = 1.1f}, 0, 0.5f, Ease::easeOutElastic,
                              Loop::ping_pong};
}  // namespace

ButtonEffect::ButtonEffect() : LoopingEffect(kButton) {}
ArrowEffect::ArrowEffect() : LoopingEffect(kArrow) {}
LoopRotate::LoopRotate() : LoopingEffect(kLoopRotate) {}
Rotation::Rotation() : LoopingEffect(kRotation) {}
ScaleBtnEffect::ScaleBtnEffect() : LoopingEffect(kScaleBtn) {}

void LoopingEffect::on_first_frame() {
    eng::Object& o = object();
    // Turned before the tween is made, so the tween starts from the new angle.
    if (motion_.turn_first != 0) o.set_local_rotation(o.local_rotation() + motion_.turn_first);
    eng::Tween t = motion_.kind == LoopingMotion::Kind::rotate ? world().tweens().rotate(o, *motion_.to.x)
                                                               : world().tweens().scale(o, motion_.to);
    if (motion_.speed > 0) t.speed(motion_.speed);
    else t.time(motion_.time);
    t.ease(motion_.ease).loop(motion_.loop);
}
