#include "game/moves.h"

#include <algorithm>

#include "levels/drag.h"
#include "platform/base/short_name.h"
#include "platform/core/components.h"
#include "platform/core/world.h"

namespace game {

namespace {
constexpr int kOverlayOrder = 100;  // the overlays' band starts here, adverts and dialogs above

// A part's slot is named after it with an "a" ("wheel1" -> "wheel1a"); the guide and the
// autoplayer ask every frame.
eng::Object* slot_of(const eng::World& world, const eng::Object& part) { return world.find(eng::ShortName() << part.name() << "a"); }
}  // namespace

eng::Object* offered_part(const eng::World& world) {
    for (auto& up : world.objects()) {
        eng::Object& o = *up;
        if (o.destroyed() || !o.active_in_hierarchy() || !o.collider() || !o.get<Drag>()) continue;
        if (o.sprite() && o.sprite()->tint.a <= 0) continue;
        if (drop_target(world, o)) return &o;
    }
    return nullptr;
}

eng::Object* drop_target(const eng::World& world, const eng::Object& part) {
    if (eng::Object* slot = slot_of(world, part)) return slot;
    eng::Object* track = world.find("touch_track");
    return track && track->collider() ? track : nullptr;
}

eng::Vec2 drop_point(const eng::World& world, const eng::Object& part, const eng::Object& target) {
    if (!target.collider() || slot_of(world, part) == &target) return target.position().xy();
    eng::Vec2 lo, hi;
    target.collider()->world_bounds(target, lo, hi);
    const eng::Vec2 a = world.screen_to_world({0, 0}), b = world.screen_to_world(world.screen_size());
    constexpr float kInside = 0.6f;  // keep the whole part over the track and on the screen
    const float left = std::max(lo.x, std::min(a.x, b.x)) + kInside;
    const float right = std::min(hi.x, std::max(a.x, b.x)) - kInside;
    const float x = left <= right ? std::clamp(part.position().x, left, right) : (lo.x + hi.x) / 2;
    return {x, (lo.y + hi.y) / 2};
}

eng::Vec2 tap_point(const eng::Object& button) {
    return button.collider() ? button.to_world(button.collider()->offset) : button.position().xy();
}

bool ready_to_tap(const eng::World& world, const eng::Object& b) {
    if (!b.active_in_hierarchy() || !b.button() || !b.button()->enabled || !b.collider()) return false;
    if (b.sprite() && (!b.sprite()->visible || b.sprite()->tint.a <= 0)) return false;
    const eng::Vec2 at = tap_point(b);
    const eng::Vec2 px = world.world_to_screen(at), size = world.screen_size();
    if (px.x < 0 || px.y < 0 || px.x > size.x || px.y > size.y) return false;
    return world.collider_at(at) == &b;
}

bool covered(const eng::World& world, eng::Vec2 at) {
    const eng::Object* top = world.collider_at(at);
    return top && top->sprite() && top->sprite()->order >= kOverlayOrder;
}

}  // namespace game
