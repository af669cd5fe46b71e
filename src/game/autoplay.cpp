#include "game/autoplay.h"

#include <algorithm>
#include <cmath>

#include "frontend/go_home_dialog.h"
#include "game/moves.h"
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
// At the finale: to the depot, where the pair just finished drives in.
constexpr const char* kFinaleButton = "depot";
constexpr float kFingerSpeed = 9; // world units per second, an unhurried child's drag
}  // namespace

eng::Vec2 Autoplayer::screen(eng::Vec2 w) const { return world_.world_to_screen(w); }

// "next", once it can be tapped: not while the rating dialog lies over it.
eng::Object* Autoplayer::ready_next_button() const {
    eng::Object* next = world_.find("next");
    return next && ready_to_tap(world_, *next) ? next : nullptr;
}

// Still on the screen: neither the object nor the camera moved for a few frames.
// The close button of the simulated SDK's full-screen advert, while one covers the game.
eng::Object* Autoplayer::advert_close_button() const {
    eng::Object* close = world_.find("ads_sim_close");
    return close && close->active_in_hierarchy() && close->collider() && close->button() ? close : nullptr;
}

eng::Object* Autoplayer::front_end_button() {
    for (const char* name : kFrontEndButtons)
        if (eng::Object* b = world_.find(name); b && ready_to_tap(world_, *b)) return b;
    if (eng::Object* b = world_.find(kFinaleButton); b && ready_to_tap(world_, *b)) return b;
    eng::Object* first = world_.find("color1");
    if (!first) return nullptr;
    if (first->id() != picker_) {  // a picker's visit: choose its colour once
        picker_ = first->id();
        picked_ = colour_ ? *colour_ : dice_.range(1, 4);
    }
    eng::Object* b = world_.find("color" + std::to_string(picked_));
    return b && ready_to_tap(world_, *b) ? b : nullptr;
}

void Autoplayer::tap(const eng::Object& b) {
    world_.pointer_down(screen(tap_point(b)));
    state_ = State::tapping;
}

// In the depot: the newest train, once it has parked, gets one tap (it toots); then home.
eng::Object* Autoplayer::depot_target() {
    eng::Object* host = world_.find("depot_scene");
    if (!host) return nullptr;
    if (host->id() != depot_visit_) depot_visit_ = host->id(), tooted_ = false;
    if (!tooted_) {
        eng::Object* newest = world_.find("build1");
        if (newest && newest->active_in_hierarchy()) return world_.tweens().has(newest) ? nullptr : world_.find("build1_engine");
        tooted_ = true;  // an empty shed: nothing to toot
    }
    eng::Object* home = world_.find("depot_home");
    return home && ready_to_tap(world_, *home) ? home : nullptr;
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
    to_ = drop_point(world_, part, target) + grab;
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
    // A Back (the monkey's) brought up the go-home dialog: the demo plays on.
    if (eng::Object* no = world_.find(GoHomeDialog::kNoName); no && still(*no)) {
        world_.pointer_down(screen(no->position().xy()));
        state_ = State::tapping;
        return;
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
    if (eng::Object* t = depot_target()) {
        if (!still(*t) || still_frames_ < kLookFrames) return;
        if (t->button()) return tap(*t);
        world_.pointer_down(screen(t->position().xy()));
        state_ = State::tapping;
        tooted_ = true;
        return;
    }
    if (eng::Object* b = front_end_button()) {
        if (still(*b) && still_frames_ >= kLookFrames) tap(*b);
        return;
    }
    eng::Object* part = offered_part(world_);
    if (!part || !still(*part)) return;
    if (eng::Object* target = drop_target(world_, *part)) start_drag(*part, *target);
}

}  // namespace game
