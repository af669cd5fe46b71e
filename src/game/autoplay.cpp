#include "game/autoplay.h"

#include <algorithm>
#include <cmath>

#include "levels/drag.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"

namespace game {

namespace {
constexpr int kStillFrames = 6;   // a part must rest this long before a finger goes for it
constexpr int kHoldFrames = 12;   // frames to wait on the target for the snap-in
constexpr int kAdmireFrames = 90; // a child enjoys the finished model before tapping "next"
constexpr int kAdvertFrames = 60; // and looks at an advert for a second before closing it
constexpr int kLookFrames = 30;   // and at a front-end button for half a second before tapping it

// The buttons a child taps, in the order they matter; the colour comes last. The rating
// dialog at the end of the parts level gets "Later": a grown-up answers it for good.
const char* const kFrontEndButtons[] = {"rating_prompt_later", "privacy_ok", "Play", "lock1", "lock2", "train1",
                                        "train2"};
// At the finale, in turn: round again, then home to the menu.
const char* const kFinaleButtons[] = {"replay", "home"};
constexpr float kFingerSpeed = 9; // world units per second, an unhurried child's drag
}  // namespace

eng::Vec2 Autoplayer::screen(eng::Vec2 w) const { return world_.world_to_screen(w); }

// A part the child may move now: it carries a drag behaviour, can be touched and shows.
eng::Object* Autoplayer::offered_part() const {
    for (auto& up : world_.objects()) {
        eng::Object& o = *up;
        if (o.destroyed() || !o.active_in_hierarchy() || !o.collider() || !o.get<Drag>()) continue;
        if (o.sprite() && o.sprite()->tint.a <= 0) continue;
        if (drop_target(o)) return &o;
    }
    return nullptr;
}

// Where the part goes: its slot in the build levels, the track in the delivery levels (while
// the track still takes deliveries).
eng::Object* Autoplayer::drop_target(const eng::Object& part) const {
    if (eng::Object* slot = world_.find(part.name() + "a")) return slot;
    eng::Object* track = world_.find("touch_track");
    return track && track->collider() ? track : nullptr;
}

// The world point the part's grabbed point is carried to: the slot itself, or the point of
// the track straight below the part, kept on the screen as a finger must stay.
eng::Vec2 Autoplayer::drop_point(const eng::Object& part, const eng::Object& target) const {
    if (!target.collider() || world_.find(part.name() + "a") == &target) return target.position().xy();
    eng::Vec2 lo, hi;
    target.collider()->world_bounds(target, lo, hi);
    const eng::Vec2 a = world_.screen_to_world({0, 0}), b = world_.screen_to_world(world_.screen_size());
    constexpr float kInside = 0.6f;  // keep the whole part over the track and on the screen
    const float left = std::max(lo.x, std::min(a.x, b.x)) + kInside;
    const float right = std::min(hi.x, std::max(a.x, b.x)) - kInside;
    const float x = left <= right ? std::clamp(part.position().x, left, right) : (lo.x + hi.x) / 2;
    return {x, (lo.y + hi.y) / 2};
}

// "next", once it can be tapped: not while the rating dialog lies over it.
eng::Object* Autoplayer::ready_next_button() const {
    eng::Object* next = world_.find("next");
    return next && ready_to_tap(*next) ? next : nullptr;
}

// Still on the screen: neither the object nor the camera moved for a few frames.
// The close button of the simulated SDK's full-screen advert, while one covers the game.
eng::Object* Autoplayer::advert_close_button() const {
    eng::Object* close = world_.find("ads_sim_close");
    return close && close->active_in_hierarchy() && close->collider() && close->button() ? close : nullptr;
}

// A button a finger can tap now: it reacts, shows, and nothing lies over the point of it
// the finger would touch (a loading overlay, a panel), which must be on the screen.
bool Autoplayer::ready_to_tap(const eng::Object& b) const {
    if (!b.active_in_hierarchy() || !b.button() || !b.button()->enabled || !b.collider()) return false;
    if (b.sprite() && (!b.sprite()->visible || b.sprite()->tint.a <= 0)) return false;
    const eng::Vec2 at = b.to_world(b.collider()->offset);
    const eng::Vec2 px = screen(at), size = world_.screen_size();
    if (px.x < 0 || px.y < 0 || px.x > size.x || px.y > size.y) return false;
    return world_.collider_at(at) == &b;
}

eng::Object* Autoplayer::front_end_button() {
    for (const char* name : kFrontEndButtons)
        if (eng::Object* b = world_.find(name); b && ready_to_tap(*b)) return b;
    if (eng::Object* b = world_.find(kFinaleButtons[finales_ % 2]); b && ready_to_tap(*b)) return b;
    eng::Object* first = world_.find("color1");
    if (!first) return nullptr;
    if (first->id() != picker_) {  // a picker's visit: choose its colour once
        picker_ = first->id();
        picked_ = colour_ ? *colour_ : dice_.range(1, 4);
    }
    eng::Object* b = world_.find("color" + std::to_string(picked_));
    return b && ready_to_tap(*b) ? b : nullptr;
}

void Autoplayer::tap(const eng::Object& b) {
    if (b.name() == kFinaleButtons[finales_ % 2]) ++finales_;
    world_.pointer_down(screen(b.to_world(b.collider()->offset)));
    state_ = State::tapping;
}

bool Autoplayer::still(const eng::Object& o) {
    const eng::Vec2 at = screen(o.position().xy());
    if (watched_ != o.id() || std::fabs(at.x - watched_at_.x) > 0.01f || std::fabs(at.y - watched_at_.y) > 0.01f) {
        watched_ = o.id();
        watched_at_ = at;
        still_frames_ = 0;
        return false;
    }
    return ++still_frames_ >= kStillFrames;
}

void Autoplayer::start_drag(eng::Object& part, eng::Object& target) {
    // Grab a little off centre, as a finger does, and carry that point onto the target.
    const eng::Vec2 grab{0.08f, -0.05f};
    from_ = part.position().xy() + grab;
    to_ = drop_point(part, target) + grab;
    const eng::Vec2 d = to_ - from_;
    steps_ = std::max(8, static_cast<int>(std::hypot(d.x, d.y) / kFingerSpeed * 60));
    step_ = 0;
    part_id_ = part.id();
    world_.pointer_down(screen(from_));
    state_ = State::dragging;
    ++drags_;
}

void Autoplayer::continue_drag() {
    const float t = static_cast<float>(++step_) / static_cast<float>(steps_);
    // Ease in and out so the part lifts off and settles like a hand moves.
    const float s = t * t * (3 - 2 * t);
    world_.pointer_move(screen(from_ + (to_ - from_) * s));
    if (step_ >= steps_) {
        state_ = State::holding;
        hold_ = 0;
    }
}

void Autoplayer::before_frame() {
    switch (state_) {
        case State::dragging: continue_drag(); return;
        case State::holding: {
            eng::Object* part = world_.pointer_target();
            const bool placed = !part || part->id() != part_id_ || !part->collider() || !part->get<Drag>();
            if (placed || ++hold_ >= kHoldFrames) {
                world_.pointer_up(screen(to_));
                state_ = State::looking;
                watched_ = 0;
            }
            return;
        }
        case State::tapping:
            world_.pointer_up(world_.pointer_screen());
            state_ = State::looking;
            watched_ = 0;
            return;
        case State::looking: break;
    }
    if (eng::Object* close = advert_close_button()) {
        if (still(*close) && still_frames_ >= kAdvertFrames) {
            world_.pointer_down(screen(close->position().xy()));
            state_ = State::tapping;
            ++adverts_;
        }
        return;
    }
    if (eng::Object* next = ready_next_button(); next && still(*next) && still_frames_ >= kAdmireFrames) {
        world_.pointer_down(screen(next->position().xy()));
        state_ = State::tapping;
        ++taps_;
        return;
    }
    if (eng::Object* b = front_end_button()) {
        if (still(*b) && still_frames_ >= kLookFrames) tap(*b);
        return;
    }
    eng::Object* part = offered_part();
    if (!part || !still(*part)) return;
    if (eng::Object* target = drop_target(*part)) start_drag(*part, *target);
}

}  // namespace game
