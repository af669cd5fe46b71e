#include "levels/drag.h"

#include <cmath>

#include "feedback/celebration.h"
#include "feedback/feedback.h"
#include "levels/age_fit.h"
#include "levels/part_names.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "state/game_manager.h"
#include "state/scene_list.h"
#include "platform/services/platform_services.h"

using eng::Color;
using eng::Ease;
using eng::Loop;
using eng::Object;
using eng::Vec2;
using eng::Vec3;

namespace {

using Test = DragVariant::PartTest;
using Extra = DragVariant::Extra;

const DragVariant kDrag{Test::none, Extra::none, nullptr, nullptr, nullptr, 0};
const DragVariant kS1{Test::colour_tags, Extra::none, nullptr, nullptr, nullptr, 0};
const DragVariant kS2{Test::colour_tags_or_common_items, Extra::hint_arrow, nullptr, nullptr, nullptr, 0};
const DragVariant kS3{Test::tag_parts, Extra::slot, &GameManager::pick, "scene3_bogie", "go_back", scenes::bogie_build};
const DragVariant kS4{Test::tag_items, Extra::slot, &GameManager::pick_parts, "scene4_trainfix", "go_back",
                      scenes::train_fix};
const DragVariant kS5{Test::tag_items, Extra::slot, nullptr, "scene5_enginefix", "next_item", scenes::engine_fix};

constexpr int kHeldOrder = 60;
// The glide back of a part let go in the wrong place: short, with a little spring at the end.
constexpr float kGlideSeconds = 0.3f;
constexpr Ease kGlideEase = Ease::easeOutBack;
constexpr float kGlideAtLeast = 0.02f;   // nearer than this it just sits down
constexpr float kTryAgainAtLeast = 0.3f; // carried this far before it was let go: a drop, not a tap
constexpr float kSnapHalfWidth = 0.5f;

bool colour_tag(const std::string& tag) {
    return tag == "yellows" || tag == "reds" || tag == "blacks" || tag == "greens";
}

void tint(Object* o, Color c) {
    if (o && o->sprite()) o->sprite()->tint = c;
}

}  // namespace

bool is_part_tag(const std::string& tag) { return colour_tag(tag) || tag == "parts" || tag == "items"; }

Drag::Drag() : Drag(kDrag) {}
s1_drag::s1_drag() : Drag(kS1) {}
s2_drag::s2_drag() : Drag(kS2) {}
s3_drag::s3_drag() : Drag(kS3) {}
s4_drag::s4_drag() : Drag(kS4) {}
s5_drag::s5_drag() : Drag(kS5) {}

// False for the bare Drag, which therefore just follows the pointer and raises its events: no cue,
// no change of order and no return on release.
bool Drag::part_test() const {
    const Object& part = object();
    switch (variant_.test) {
        case Test::none: return false;
        case Test::colour_tags: return colour_tag(part.tag);
        case Test::colour_tags_or_common_items:
            return colour_tag(part.tag) || part.name() == "common_item1" || part.name() == "common_item2";
        case Test::tag_parts: return part.tag == "parts";
        case Test::tag_items: return part.tag == "items";
    }
    return false;
}

void Drag::on_first_frame() {
    if (variant_.test == Test::none) return;  // the bare mechanism keeps no resting place
    pos = object().position();
    if (object().sprite()) sort_ord = object().sprite()->order;
}

Vec2 Drag::pointer_world() const {
    // Orthographic camera: the depth (screenPoint.z, always 0) does not change x and y.
    return world().screen_to_world(world().pointer_screen());
}

void Drag::on_pointer_down() {
    const Vec3 p = object().position();
    const Vec2 w = pointer_world();
    // Keeps the part from jumping to the finger. Gripped at x 1.5 with the part at 2, the offset
    // is 0.5, so a pointer at 3 puts the part at 3.5.
    offset = {p.x - w.x, p.y - w.y, p.z - screenPoint.z};
    if (part_test()) {
        // A tween still running on the part would pull against the finger; on_pointer_up resumes
        // it.
        world().tweens().pause_all(object());
        if (object().sprite()) object().sprite()->order = kHeldOrder;
        set_glide_offset({});  // caught mid-glide: the picture comes back under the finger
        glide_time_ = -1;
        play_cue(world(), Cue::lift);
        extra_down();
    }
    // Outside the part test, so subscribers also hear about parts this variant does not lift.
    if (ActionDownEvent.has_subscribers()) ActionDownEvent.raise();
}

void Drag::on_pointer_drag() {
    const Vec2 w = pointer_world();
    // Depth is flattened to 0 while dragging; a part that passes the test gets its own z back from
    // pos on release.
    object().set_position({w.x + offset.x, w.y + offset.y, 0});
    if (part_test()) extra_drag();
    if (ActionMoveEvent.has_subscribers()) ActionMoveEvent.raise();
}

void Drag::on_pointer_up() {
    world().platform().cursor_visible = true;
    if (part_test()) {
        world().tweens().resume_all(object());
        if (object().sprite()) object().sprite()->order = sort_ord;
        // Must be read before the part goes back to pos, or the distance would be zero and there
        // would be neither cue nor glide.
        const Vec2 dropped_at = object().position().xy();
        object().set_position(pos);
        glide_back_from(dropped_at);
        extra_up();
    }
    if (ActionUpEvent.has_subscribers()) ActionUpEvent.raise();
}

// The distance picks the outcome: at 0.01 the part simply sits at pos, at 0.1 it glides in
// silence, and at 0.5 it glides with the try-again cue.
void Drag::glide_back_from(Vec2 dropped_at) {
    const Vec2 away = dropped_at - pos.xy();
    const float distance = std::hypot(away.x, away.y);
    if (distance >= kTryAgainAtLeast) play_cue(world(), Cue::try_again);
    if (distance < kGlideAtLeast) return;
    glide_from_ = away;
    glide_time_ = 0;
    // The object is already at pos, so the picture is moved back to the drop point now instead of
    // waiting for the next on_every_frame.
    set_glide_offset(away);
}

void Drag::on_every_frame() {
    if (glide_time_ < 0) return;
    glide_time_ += world().delta_time();
    const float t = glide_time_ / kGlideSeconds;
    // Ends on an offset of exactly zero, whatever the length of the last frame.
    if (t >= 1) {
        glide_time_ = -1;
        set_glide_offset({});
        return;
    }
    // easeOutBack rises past 1 before it settles, so the factor turns negative for a while and the
    // picture swings slightly beyond pos.
    set_glide_offset(glide_from_ * (1 - eng::apply_ease(kGlideEase, t)));
}

// If the behaviour goes in the middle of a glide, nothing here would clear the offset later, and
// the picture would stay away from its object.
void Drag::on_destroyed() { set_glide_offset({}); }

void Drag::set_glide_offset(Vec2 offset) {
    if (object().sprite()) object().sprite()->draw_offset = offset;
}

// A part's slot is the object with the part's name plus "a", so renaming one in a scene means
// renaming the other.
void Drag::set_slot_alpha(float alpha) { tint(find(object().name() + "a"), Color::white(alpha)); }

void Drag::extra_down() {
    // The arrow bobs from where the scene places "arrow_spot" while a part of the parts level is held.
    if (variant_.extra == Extra::hint_arrow)
        if (const Object* spot = find("arrow_spot")) downArrow(spot->local_position().x, spot->local_position().y);
    if (variant_.extra == Extra::slot) set_slot_alpha(0.5f);
}

void Drag::extra_drag() {
    // Tried on every drag step, so a part is placed while still held, as soon as it comes close
    // enough.
    if (variant_.extra == Extra::slot) snap_in(object().name(), object().name() + "a");
}

void Drag::extra_up() {
    if (variant_.extra == Extra::hint_arrow) tint(find("Arrow"), Color::white(0));
    if (variant_.extra == Extra::slot) set_slot_alpha(0);
}

void Drag::downArrow(float pX, float pY) {
    Object* arrow = find("Arrow");
    if (!arrow) return;
    tint(arrow, Color::white(0));
    // The old bob and its effects go before the arrow is moved, or a running ping-pong would drag
    // it off the new spot.
    world().tweens().stop_all(arrow);
    arrow->remove<DownArrowEffect>();
    arrow->remove<LeftArrowEffect>();
    arrow->set_local_position({pX, pY, 0});
    // Added after the move, since the effect takes its starting point from where the arrow stands
    // on its first frame.
    arrow->add<DownArrowEffect>();
    tint(arrow, Color::white(1));
}

void Drag::snap_in(const std::string& first_object, const std::string& second_object) {
    Object* part = find(first_object);
    Object* slot = find(second_object);
    if (!part || !slot) return;
    // Strict on all four sides; NaN fails every comparison and so never places a part. A
    // younger child's window is wider (levels/age_fit.cpp).
    const float half = kSnapHalfWidth + age_fit(world(), variant_.level).reach;
    const Vec3 s = slot->position();
    if (!(part->position().x > s.x - half)) return;
    if (!(part->position().y > s.y - half)) return;
    if (!(part->position().x < s.x + half)) return;
    if (!(part->position().y < s.y + half)) return;

    part->remove(*this);
    if (variant_.counter) ++(GameManager::Instance().*variant_.counter);
    place_in_slot(world(), *part, *slot);
    celebrate_placement(*this, part_name(world(), *part));
    world().tweens().shake(slot, {0.03f, 0.03f}).time(1.0f).ease(Ease::easeOutBounce);
    world().tweens().rotate(slot, 1080).time(0.5f).ease(Ease::easeOutExpo);
    if (Object* controller = find(variant_.controller)) controller->send(variant_.controller_method);
}

void Drag::place_in_slot(eng::World& world, Object& part, Object& slot) {
    part.remove_collider();
    tint(&part, Color::white(0));
    tint(&slot, Color::white(1));
    part.set_parent(world.find("new"));
}

void DownArrowEffect::on_first_frame() {
    const Vec3 p = object().position();
    // From y -1.65 the arrow bobs down to -1.85 and back. Both ends are fixed here, so moving the
    // arrow later needs a new effect, as downArrow does.
    world().tweens().move(object(), {.x = p.x, .y = p.y - 0.2f, .z = 0}).time(0.5f).ease(Ease::easeOutSine).loop(Loop::ping_pong);
}

void LeftArrowEffect::on_first_frame() {
    const Vec3 p = object().position();
    world().tweens().move(object(), {.x = p.x + 0.2f, .y = p.y, .z = 0}).time(0.5f).ease(Ease::easeOutSine).loop(Loop::ping_pong);
}
