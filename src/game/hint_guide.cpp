#include "game/hint_guide.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/moves.h"
#include "platform/base/ease.h"
#include "platform/base/log.h"
#include "platform/core/components.h"
#include "platform/core/world.h"
#include "state/age_group.h"
#include "state/scene_list.h"
#include "platform/render/assets.h"

namespace game {

namespace {

// The first hint comes sooner for a younger child (state/age_group.h): 6+, 4-5, 2-3.
constexpr HintTiming kTimings[kAgeGroups] = {{4.0f, 6.0f}, {3.0f, 6.0f}, {2.0f, 6.0f}};

// What a scene asks of the child: tap the first of its buttons that reacts (the padlock,
// then the model), tap its buttons one after the other (a colour, a new one each time), or
// drag the part on offer to its place.
enum class Ask { first_ready, in_turn, drag };
struct Plan {
    int scene;
    Ask ask;
    std::array<const char*, 4> buttons;
};
const Plan kPlans[] = {
    {scenes::selection, Ask::first_ready, {"lock1", "lock2", "train1", "train2"}},
    {scenes::train_colour, Ask::in_turn, {"color1", "color2", "color3", "color4"}},
    {scenes::bogie_colour, Ask::in_turn, {"color1", "color2", "color3", "color4"}},
    {scenes::train_delivery, Ask::drag, {}},
    {scenes::parts, Ask::drag, {}},
    {scenes::bogie_build, Ask::drag, {}},
    {scenes::train_fix, Ask::drag, {}},
    {scenes::engine_fix, Ask::drag, {}},
};

// The hint's pictures: above the parts at rest and a held part, below buttons and overlays.
constexpr int kGhostOrder = 72, kHandOrder = 73;
constexpr float kHandSize = 1.1f;  // world units: as big as a child's hand on a tablet
// The fingertip of the "hand" frame, from its centre, in parts of its size (it points up
// and to the left, so the hand itself stays below and right of what it touches).
constexpr eng::Vec2 kFingertip{-0.19f, 0.365f};
constexpr float kGhostAlpha = 0.6f;
constexpr float kStillWithin = 0.005f;  // world units a move's ends may shift in a frame
constexpr float kFrameSlack = 1e-4f;     // the idle clock sums frame times: a due frame is not missed by rounding

// The drag: fade in on the part, glide to its place, let go there.
constexpr float kDragGrab = 0.4f, kDragArrive = 1.7f, kDragFade = 1.9f, kDragEnd = 2.3f;
// The tap: come in from below right, press twice, leave.
constexpr float kTapArrive = 0.5f, kTapFade = 1.4f, kTapEnd = 1.8f;
constexpr eng::Vec2 kTapComesFrom{0.5f, -0.5f};

float ramp(float t, float from, float to) { return std::clamp((t - from) / (to - from), 0.0f, 1.0f); }

// 1 on show, fading in over its first quarter second and out over [out, end].
float fade(float t, float out, float end) { return std::min(ramp(t, 0, 0.25f), 1 - ramp(t, out, end)); }

eng::SpriteRenderer& picture(eng::Object& o, int order) {
    eng::SpriteRenderer& s = o.add_sprite();
    s.order = order;
    s.tint = eng::Color::white(0);
    return s;
}

}  // namespace

HintTiming hint_timing(const eng::World& world) { return kTimings[static_cast<int>(age_group(world.settings()))]; }

void HintGuide::attach(eng::World& world) {
    for (std::size_t i = 0; i < std::size(kPlans); ++i)
        if (kPlans[i].scene == world.scene_index()) world.create("hint_guide").add<HintGuide>(static_cast<int>(i));
}

HintGuide* HintGuide::of(const eng::World& world) {
    eng::Object* o = world.find("hint_guide");
    return o ? o->get<HintGuide>() : nullptr;
}

void HintGuide::on_first_frame() {
    touches_seen_ = world().touches();
    next_at_ = hint_timing(world()).delay;
    eng::Object& hand = world().create("hint_hand", &object());
    eng::SpriteRenderer& s = picture(hand, kHandOrder);
    s.atlas = world().assets().atlas("common");
    if (s.atlas) s.set_frame("hand");
    s.size = eng::Vec2{kHandSize, kHandSize};
    hand_ = hand.id();
    eng::Object& ghost = world().create("hint_ghost", &object());
    picture(ghost, kGhostOrder);
    ghost_ = ghost.id();
}

void HintGuide::on_every_frame() {
    const std::optional<Move> move = current_move();
    const bool touched = world().touches() != touches_seen_;
    touches_seen_ = world().touches();
    const bool waits = move && !touched && !world().pointer_held() && still(*move);
    if (!waits || (showing() && move->what != move_.what)) {
        rest();
        if (!waits) return;
    }
    idle_ += world().delta_time();
    if (idle_ + kFrameSlack >= next_at_) {
        start(*move);
        next_at_ += hint_timing(world()).repeat;
    }
    if (showing()) show(shown_ += world().delta_time());
}

// The move this scene asks for, if a finger could make it now.
std::optional<HintGuide::Move> HintGuide::current_move() const {
    std::optional<Move> m = kPlans[plan_].ask == Ask::drag ? drag_move() : tap_move();
    if (m && (covered(world(), m->from) || covered(world(), m->to))) return std::nullopt;
    return m;
}

std::optional<HintGuide::Move> HintGuide::tap_move() const {
    const Plan& plan = kPlans[plan_];
    for (std::size_t i = 0; i < plan.buttons.size(); ++i) {
        // In turn: each hint the next button, as long as that one can be tapped.
        const std::size_t k = plan.ask == Ask::in_turn ? (turn_ + i) % plan.buttons.size() : i;
        eng::Object* b = world().find(plan.buttons[k]);
        if (b && ready_to_tap(world(), *b)) return Move{b->id(), false, tap_point(*b), tap_point(*b)};
        if (plan.ask == Ask::in_turn) break;
    }
    return std::nullopt;
}

std::optional<HintGuide::Move> HintGuide::drag_move() const {
    eng::Object* part = offered_part(world());
    eng::Object* target = part ? drop_target(world(), *part) : nullptr;
    if (!target) return std::nullopt;
    return Move{part->id(), true, part->position().xy(), drop_point(world(), *part, *target)};
}

// A part still on its way (on the tray, under the moving camera) is not offered yet. Buttons
// that can be tapped stand where they are.
bool HintGuide::still(const Move& move) {
    const auto near = [](eng::Vec2 a, eng::Vec2 b) {
        return std::fabs(a.x - b.x) < kStillWithin && std::fabs(a.y - b.y) < kStillWithin;
    };
    const bool same = !move.drag || (last_ && last_->what == move.what && near(last_->from, move.from) && near(last_->to, move.to));
    last_ = move;
    return same;
}

// Back to waiting: nothing on show, the clock from the start.
void HintGuide::rest() {
    idle_ = 0;
    next_at_ = hint_timing(world()).delay;
    shown_ = -1;
    for (std::uint32_t id : {hand_, ghost_})
        if (eng::Object* o = world().find_by_id(id); o && o->sprite()) o->sprite()->tint = eng::Color::white(0);
}

void HintGuide::start(const Move& move) {
    move_ = move;
    shown_ = 0;
    eng::log().info("hint: scene " + std::to_string(world().scene_index()));
    eng::Object* ghost = world().find_by_id(ghost_);
    const eng::Object* part = world().find_by_id(move.what);
    if (!ghost || !part || !move.drag || !part->sprite()) return;
    // The ghost is the part's own picture, as big as the part shows.
    eng::SpriteRenderer& g = *ghost->sprite();
    g.atlas = part->sprite()->atlas;
    g.frame = part->sprite()->frame;
    g.size = part->sprite()->size;
    const eng::Vec2 scale = part->world_scale();
    ghost->set_local_scale({scale.x, scale.y, 1});
    ghost->set_local_rotation(part->rotation());
}

void HintGuide::show(float t) {
    if (move_.drag) show_drag(t);
    else show_tap(t);
    if (t >= (move_.drag ? kDragEnd : kTapEnd)) {
        shown_ = -1;
        ++turn_;
        put_hand(move_.to, 0, 0);
    }
}

void HintGuide::show_drag(float t) {
    const float along = eng::apply_ease(eng::Ease::easeInOutSine, ramp(t, kDragGrab, kDragArrive));
    const eng::Vec2 at = move_.from + (move_.to - move_.from) * along;
    const float alpha = fade(t, kDragFade, kDragEnd);
    if (eng::Object* ghost = world().find_by_id(ghost_)) {
        ghost->set_position({at.x, at.y, 0});
        ghost->sprite()->tint = eng::Color::white(kGhostAlpha * alpha);
    }
    // Holding the ghost: pressed from the grab until it is let go at its place.
    const float press = ramp(t, 0.2f, kDragGrab) * (1 - ramp(t, kDragArrive, kDragFade));
    put_hand(at, alpha, press);
}

void HintGuide::show_tap(float t) {
    const float in = eng::apply_ease(eng::Ease::easeOutQuad, ramp(t, 0, kTapArrive));
    const eng::Vec2 at = move_.to + kTapComesFrom * (1 - in);
    // Two presses, each a short dip and back.
    const float press = std::max(std::sin(3.14159265f * ramp(t, 0.6f, 0.85f)), std::sin(3.14159265f * ramp(t, 1.0f, 1.25f)));
    put_hand(at, fade(t, kTapFade, kTapEnd), press);
}

// The hand with its fingertip on `fingertip`; a press shrinks it a little towards the tip.
void HintGuide::put_hand(eng::Vec2 fingertip, float alpha, float press) {
    eng::Object* hand = world().find_by_id(hand_);
    if (!hand) return;
    const float k = 1 - 0.12f * press;
    const eng::Vec2 centre = fingertip - kFingertip * (kHandSize * k);
    hand->set_position({centre.x, centre.y, 0});
    hand->set_local_scale({k, k, 1});
    hand->sprite()->tint = eng::Color::white(alpha);
}

}  // namespace game
