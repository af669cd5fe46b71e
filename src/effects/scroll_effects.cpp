/*
 * ScrollScript adds a step to its object's position each frame, while bgScrollling computes its
 * texture offset afresh from the world clock and puts the saved one back when disabled or
 * destroyed.
 */
#include "effects/scroll_effects.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/render/assets.h"
#include "platform/core/components.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

bool SlideEffect::isSlideEffectDone = true;

void ScrollScript::on_every_frame() {
    eng::Object& o = object();
    const float dt = world().delta_time();
    const eng::Vec2 step{speed.x * direction.x * dt, speed.y * direction.y * dt};
    // Along the object's own axes: turn the step by the object's rotation.
    const float r = o.rotation() * eng::kDegToRad;
    // With the default speed and direction, 0.02 s gives a step of -0.06 in x; on an object turned
    // 90 degrees that becomes -0.06 in y.
    const eng::Vec3 p = o.position();
    o.set_position({p.x + step.x * std::cos(r) - step.y * std::sin(r), p.y + step.x * std::sin(r) + step.y * std::cos(r), p.z});
}

void bgScrollling::on_first_frame() {
    if (auto* s = object().sprite()) savedOffset = s->texture_offset;
    for (const char* name : {"collision", "partical1"})
        if (eng::Object* o = find(name); o && o->particles()) {
            o->particles()->order = 50;
            o->particles()->play(*o);
        }
}

void bgScrollling::on_every_frame() {
    double x = std::fmod(world().time() * speed, 1.0);
    // fmod keeps the sign, so a negative speed may give -0.25, which becomes 0.75. A tiny negative
    // can round up to exactly 1, hence the next check.
    if (x < 0) x += 1.0;
    if (x >= 1.0) x = 0;
    char text[32];
    std::snprintf(text, sizeof text, "X1 :%g", x);
    eng::log().debug(text);
    if (auto* s = object().sprite()) s->texture_offset = {static_cast<float>(x), 0};
}

void bgScrollling::on_disabled() { restore(); }

// Also when the behaviour is removed or its object goes with its scene.
void bgScrollling::on_destroyed() { restore(); }

void bgScrollling::restore() {
    if (auto* s = object().sprite()) s->texture_offset = savedOffset;
}
