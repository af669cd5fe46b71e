#include "game/gentle_no.h"

#include <cmath>

#include "feedback/feedback.h"
#include "levels/drag.h"
#include "platform/core/components.h"
#include "platform/core/world.h"

namespace game {

namespace {
// Three small shakes that die away within a third of a second.
constexpr float kShakeSeconds = 0.36f, kShakeAmount = 0.07f, kShakesPerSecond = 8.5f;
bool seen(const eng::Object& o) {
    const eng::SpriteRenderer* s = o.sprite();
    return s && s->visible && s->tint.a > 0 && o.active_in_hierarchy() && !o.destroyed();
}

// What the child meant to tap: the object the finger went down on, or, when that one does
// not show (the padlock taken away from a locked-out train), the topmost one that shows there.
eng::Object* meant(const eng::World& world) {
    eng::Object* hit = world.find_by_id(world.last_pressed());
    if (!hit || seen(*hit)) return hit;
    const eng::Vec2 at = world.screen_to_world(world.pointer_screen());
    eng::Object* best = nullptr;
    for (auto& up : world.objects()) {
        eng::Object& o = *up;
        if (!o.collider() || !seen(o) || !o.collider()->contains(o, at)) continue;
        if (!best || o.sprite()->order > best->sprite()->order) best = &o;
    }
    return best;
}

}  // namespace

void GentleNo::attach(eng::World& world) { world.create("gentle_no").add<GentleNo>(); }

bool GentleNo::cannot_act(const eng::Object& o) {
    if (!seen(o)) return false;
    if (o.button()) return !o.button()->enabled;
    return is_part_tag(o.tag) && !o.get<Drag>();
}

void GentleNo::on_first_frame() { touches_seen_ = world().touches(); }

void GentleNo::on_every_frame() {
    if (world().touches() != touches_seen_) {
        touches_seen_ = world().touches();
        eng::Object* tapped = meant(world());
        if (tapped && cannot_act(*tapped)) {
            shake(kShakeSeconds);  // a shake still on goes back to rest first
            shaking_ = tapped->id();
            shaken_ = 0;
            play_cue(world(), Cue::not_now);
        }
    }
    if (shaking_) shake(shaken_ += world().delta_time());
}

void GentleNo::shake(float t) {
    eng::Object* o = world().find_by_id(shaking_);
    if (!o || !o->sprite()) {
        shaking_ = 0;
        return;
    }
    if (t >= kShakeSeconds) {
        o->sprite()->draw_offset = {};
        shaking_ = 0;
        return;
    }
    const float fade = 1 - t / kShakeSeconds;
    o->sprite()->draw_offset = {kShakeAmount * fade * std::sin(2 * 3.14159265f * kShakesPerSecond * t), 0};
}

}  // namespace game
