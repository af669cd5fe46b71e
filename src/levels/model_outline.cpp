#include "levels/model_outline.h"

#include <cmath>
#include <string>

#include "platform/core/components.h"
#include "platform/core/world.h"
#include "platform/render/assets.h"

using eng::Color;
using eng::Object;

namespace {

// The ink of the game's outlines (#2B2D42), see-through: a shadow of the part's shape.
constexpr Color kShadow{0.169f, 0.176f, 0.259f, 0.22f};
// The next place breathes between the shadow and a little darker, and swells a touch.
constexpr float kNextAlpha = 0.42f, kSwell = 0.05f, kBreathSeconds = 1.2f;
// The drop zone's mark: a warm glow on the belt's running surface, breathing too. The zone's
// top edge lies 0.1 above the belt.
constexpr Color kMark{1.0f, 0.894f, 0.361f, 0.0f};  // #FFE45C
constexpr float kMarkLow = 0.35f, kMarkHigh = 0.75f, kMarkHeight = 0.2f, kMarkBelowTop = 0.14f;
constexpr int kMarkOrder = 19;  // on the belt and its cogs, under the pieces

// 0 to 1 and back, once a breath.
float breath(float clock) { return 0.5f - 0.5f * std::cos(clock * 2 * 3.14159265f / kBreathSeconds); }

bool placed(const Object& slot) { return slot.sprite() && slot.sprite()->tint.a >= 1; }

}  // namespace

void ModelOutline::on_created() {
    for (const std::string& part : order_) {
        Object* slot = find(part + "a");
        if (!slot || !slot->sprite()) {
            outlines_.push_back(0);
            continue;
        }
        Object& o = world().create(part + "_outline", &object());
        eng::SpriteRenderer& s = o.add_sprite();
        s.atlas = slot->sprite()->atlas;
        s.frame = slot->sprite()->frame;
        s.size = slot->sprite()->size;
        s.order = slot->sprite()->order;
        s.tint = kShadow;
        // A hair behind the slot, so the part the child holds over it shows on top.
        const eng::Vec3 at = slot->position();
        o.set_position({at.x, at.y, at.z + 0.01f});
        const eng::Vec2 scale = slot->world_scale();
        o.set_local_scale({scale.x, scale.y, 1});
        o.set_local_rotation(slot->rotation());
        outlines_.push_back(o.id());
    }
    clock_ = -world().delta_time();  // the first frame's step brings it to 0
    on_every_frame();
}

Object* ModelOutline::outline_of(const char* part) const {
    for (std::size_t i = 0; i < order_.size() && i < outlines_.size(); ++i)
        if (order_[i] == part) return world().find_by_id(outlines_[i]);
    return nullptr;
}

void ModelOutline::on_every_frame() {
    clock_ += world().delta_time();
    const Object* container = find("new");
    const std::size_t next = container ? static_cast<std::size_t>(container->child_count()) : 0;
    for (std::size_t i = 0; i < outlines_.size(); ++i) {
        Object* o = world().find_by_id(outlines_[i]);
        const Object* slot = o ? find(order_[i] + "a") : nullptr;
        if (!o || !slot) continue;
        eng::SpriteRenderer& s = *o->sprite();
        const eng::Vec2 rest = slot->world_scale();
        if (placed(*slot)) {
            s.visible = false;
            continue;
        }
        const float b = i == next ? breath(clock_) : 0;
        s.tint = {kShadow.r, kShadow.g, kShadow.b, kShadow.a + (kNextAlpha - kShadow.a) * b};
        o->set_local_scale({rest.x * (1 + kSwell * b), rest.y * (1 + kSwell * b), 1});
    }
}

void DropZoneMark::on_created() {
    Object& mark = world().create("drop_zone_mark", &object());
    eng::SpriteRenderer& s = mark.add_sprite();
    s.atlas = world().assets().atlas("common");
    if (s.atlas) s.set_frame("white");
    s.order = kMarkOrder;
    s.tint = kMark;
    mark_ = mark.id();
    clock_ = -world().delta_time();
    on_every_frame();
}

void DropZoneMark::on_every_frame() {
    clock_ += world().delta_time();
    Object* mark = world().find_by_id(mark_);
    const Object* zone = find("touch_track");
    if (!mark) return;
    // Once the track takes no more pieces (its collider gone at the end), the mark goes.
    if (!zone || !zone->collider()) {
        mark->sprite()->visible = false;
        return;
    }
    eng::Vec2 lo, hi;
    zone->collider()->world_bounds(*zone, lo, hi);
    mark->set_position({(lo.x + hi.x) / 2, hi.y - kMarkBelowTop, zone->position().z});
    mark->sprite()->size = eng::Vec2{hi.x - lo.x, kMarkHeight};
    mark->sprite()->tint.a = kMarkLow + (kMarkHigh - kMarkLow) * breath(clock_);
}
