#include "platform/core/tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/behaviour.h"
#include "platform/core/components.h"
#include "platform/base/log.h"
#include "platform/core/object.h"

namespace eng {

namespace {

using detail::TweenApply;
using detail::TweenSlot;

constexpr std::uint8_t kX = 1, kY = 2, kZ = 4;

// Frame steps are floats summed in double: sixty steps of 1/60.f land a hair past 1 s, but
// fifty of 1/50.f land a hair short. Ends within this much count as reached, so a 1 s tween
// completes on step 60 or 50 and not one frame late.
constexpr double kEndSlack = 1e-5;

bool is_finite(float v) { return std::isfinite(v); }

// World scale of the parent chain, per axis (z is never inherited).
Vec2 parent_scale(const Object& o) {
    return o.parent() ? o.parent()->world_scale() : Vec2{1, 1};
}

using Hold = TweenSlot::Hold;

// A tween whose target or receiver is destroyed ends without a word.
bool gone(const TweenSlot& s) { return s.target->destroyed() || (s.receiver && s.receiver->destroyed()); }

// Tweens::run() steps a tween inline while its phase is strictly inside a cycle and clear
// of a ping-pong's turning point, and calls the curve without checking that t is inside
// (0, 1). That holds for durations up to kLongestInline: the phase then stays at least the
// slack short of the cycle's end, 3e-7 of a 32 s cycle, while rounding the phase, the
// reciprocal and their product adds at most 1.8e-7; and a phase above kLeastPhase cannot
// round to 0. Longer tweens take the full path.
constexpr float kLongestInline = 32;
constexpr double kLeastPhase = 1e-20;

// What the step reads ready-made from the duration and the loop: the reciprocal, where the
// cycle (or the tween) ends, and for a ping-pong where its way back and its turn begin.
// Called again whenever the phase goes back to the start of a cycle (the start, a new
// cycle): the phase only grows from there, so the inline step need not check its low end.
void retime(TweenSlot& s) {
    s.inverse = s.duration > 0 ? 1.0f / s.duration : 0.0f;
    const bool ping_pong = s.loop == Loop::ping_pong;
    const double period = ping_pong ? 2.0 * s.duration : s.duration;
    // A tween that takes no time, or is too long for the inline step, always takes the full
    // path; so does one whose phase is not yet clear of the start of its cycle.
    const bool inline_ok = s.inverse != 0 && s.duration <= kLongestInline && s.elapsed - s.cycle_start > kLeastPhase;
    s.inline_until = inline_ok ? period - kEndSlack : -std::numeric_limits<double>::infinity();
    constexpr float kNever = std::numeric_limits<float>::infinity();
    s.fold_at = ping_pong ? 2.0f * s.duration : kNever;
    // Below this a ping-pong's (folded) phase is not within the slack of its turn.
    s.turn_from = ping_pong ? s.duration - 2.0f * static_cast<float>(kEndSlack) : kNever;
}

void set_duration(TweenSlot& s, float seconds) {
    s.duration = seconds;
    retime(s);
}

// Eased progress through the current leg of a started tween, and whether a non-looping
// tween has finished. The clock is double so long runs stay exact; within one cycle a float
// carries the phase, and whole cycles move cycle_start on, so no divide or floor runs per
// step. Tweens::run() takes the common case inline (inside a cycle, away from a turning
// point) and leaves the rest to this, which handles every case.
struct Progress {
    float eased;
    bool finished;
};

// The curve is needed only strictly inside (0, 1); the ends are exact for every ease.
float eased_at(const TweenSlot& s, float t) { return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : s.curve(t); }

Progress progress(TweenSlot& s) {
    if (s.inverse == 0) return {1.0f, s.loop == Loop::none};
    double u = std::max(s.elapsed - s.cycle_start, 0.0);
    if (s.loop == Loop::none) {
        if (u >= s.duration - kEndSlack) return {1.0f, true};
        return {eased_at(s, static_cast<float>(u) * s.inverse), false};
    }
    const double period = s.loop == Loop::ping_pong ? 2.0 * s.duration : s.duration;
    if (u >= period - kEndSlack) {
        // Into a later cycle (the end of this one, within the slack, counts as the next).
        const double cycles = std::floor((u + kEndSlack) / period);
        s.cycle_start += cycles * period;
        u = std::max(0.0, u - cycles * period);
    }
    float c = static_cast<float>(u);
    if (s.loop == Loop::ping_pong) {
        if (c > s.duration) c = 2.0f * s.duration - c;
        if (s.duration - c < static_cast<float>(kEndSlack)) return {1.0f, false};  // the turning point is the target
    }
    return {eased_at(s, std::min(c * s.inverse, 1.0f)), false};
}

Vec2 shake_wave(Vec2 amount, double u) {
    // Two sines per axis whose frequencies have an irrational ratio never settle into a
    // visible pattern, and x and y use different pairs so the path is not a line. All start
    // at zero, so a shake begins without a jump. The halves keep |offset| <= amount.
    constexpr double kTau = 6.283185307179586;
    constexpr double fx1 = 21.0, fx2 = 21.0 * 1.4142135623730951;  // 21 Hz, 29.7 Hz
    constexpr double fy1 = 23.0, fy2 = 23.0 * 1.2247448713915890;  // 23 Hz, 28.2 Hz
    const double wx = 0.5 * (std::sin(kTau * fx1 * u) + std::sin(kTau * fx2 * u));
    const double wy = 0.5 * (std::sin(kTau * fy1 * u) + std::sin(kTau * fy2 * u));
    return {amount.x * static_cast<float>(wx), amount.y * static_cast<float>(wy)};
}

}  // namespace

// --- builder ---

TweenSlot* Tween::slot() const { return owner_ && id_ ? owner_->find(id_) : nullptr; }

Tween& Tween::time(float seconds) {
    if (TweenSlot* s = slot()) {
        if (!is_finite(seconds) || seconds < 0) {
            log().error("tween: time must be a number >= 0; ending at once");
            seconds = 0;
        }
        set_duration(*s, seconds);
        s->speed = 0;
    }
    return *this;
}

Tween& Tween::speed(float units_per_second) {
    if (TweenSlot* s = slot()) {
        if (!is_finite(units_per_second) || units_per_second <= 0)
            log().error("tween: speed must be a number > 0; keeping the time");
        else if (s->kind == TweenKind::shake)
            log().error("tween: a shake has no distance to take a speed from; keeping the time");
        else
            s->speed = units_per_second;
    }
    return *this;
}

Tween& Tween::delay(float seconds) {
    if (TweenSlot* s = slot()) {
        if (!is_finite(seconds) || seconds < 0) {
            log().error("tween: delay must be a number >= 0; starting without one");
            seconds = 0;
        }
        s->delay = seconds;
    }
    return *this;
}

Tween& Tween::ease(Ease e) {
    if (TweenSlot* s = slot()) s->curve = ease_curve(e);
    return *this;
}

Tween& Tween::loop(Loop mode) {
    if (TweenSlot* s = slot()) {
        s->loop = mode;
        retime(*s);
        owner_->refresh(*s);
    }
    return *this;
}

// Where the start was already captured, switching spaces would jump: the space is fixed
// from the first step on.
Tween& Tween::local() {
    if (TweenSlot* s = slot(); s && (s->hold & Hold::waiting)) s->local = true;
    return *this;
}

Tween& Tween::world() {
    if (TweenSlot* s = slot(); s && (s->hold & Hold::waiting)) s->local = false;
    return *this;
}

Tween& Tween::then(TweenTarget receiver, std::string_view method, Object* argument) {
    if (TweenSlot* s = slot()) {
        if (!receiver.object) {
            log().error("tween: completion '" + std::string(method) + "' has no receiver; it will not be called");
            return *this;
        }
        if (method.size() > ShortName::kLongest) {
            log().error("tween: completion '" + std::string(method) + "' is a longer name than any method has; it will not be called");
            return *this;
        }
        s->receiver = receiver.object;
        s->argument = argument;
        s->method = ShortName() << method;
        owner_->refresh(*s);
    }
    return *this;
}

Tween& Tween::then(Behaviour* receiver, std::string_view method, Object* argument) {
    return then(receiver ? &receiver->object() : nullptr, method, argument);
}

// --- creation ---

// Room for every tween of a busy scene, so that play never allocates.
Tweens::Tweens() {
    slots_.reserve(256);
    runs_.reserve(256);
}

Tween Tweens::add(TweenKind kind, Object* object, Vec3 to, std::uint8_t axes, const char* call) {
    if (!object) {
        log().error(std::string("tween: ") + call + " of no object (nullptr); nothing started");
        return Tween(this, 0);
    }
    if (object->destroyed()) return Tween(this, 0);  // would end silently on its first step
    TweenSlot& s = slots_.emplace_back();
    s.target = object;
    s.to = to;
    s.axes = axes;
    s.kind = kind;
    if (kind == TweenKind::shake) s.hold |= Hold::shaking;
    retime(s);
    s.id = next_id_++;
    ++live_;
    runs_stale_ = true;  // a slot more to cover
    return Tween(this, s.id);
}

Tween Tweens::move(TweenTarget object, Axes to) {
    const std::uint8_t axes = (to.x ? kX : 0) | (to.y ? kY : 0) | (to.z ? kZ : 0);
    return add(TweenKind::move, object.object, {to.x.value_or(0), to.y.value_or(0), to.z.value_or(0)},
               axes, "move");
}

Tween Tweens::scale(TweenTarget object, Axes to) {
    const std::uint8_t axes = (to.x ? kX : 0) | (to.y ? kY : 0) | (to.z ? kZ : 0);
    return add(TweenKind::scale, object.object, {to.x.value_or(1), to.y.value_or(1), to.z.value_or(1)},
               axes, "scale");
}

Tween Tweens::rotate(TweenTarget object, float degrees) {
    return add(TweenKind::rotate, object.object, {degrees, 0, 0}, kX, "rotate");
}

Tween Tweens::shake(TweenTarget object, Vec2 amount) {
    return add(TweenKind::shake, object.object, {amount.x, amount.y, 0}, kX | kY, "shake");
}

Tween Tweens::colour(TweenTarget object, Color to) {
    if (object.object && !object.object->sprite() && !object.object->text()) {
        log().error("tween: colour of \"" + object.object->name() + "\", which has no sprite and no text; nothing started");
        return Tween(this, 0);
    }
    Tween t = add(TweenKind::colour, object.object, {to.r, to.g, to.b}, kX | kY | kZ, "colour");
    if (TweenSlot* s = t.slot()) s->to_a = to.a;
    return t;
}

// Slots stay in creation order, so ids ascend and a handle finds its tween by binary search
// even after earlier tweens were removed.
TweenSlot* Tweens::find(std::uint32_t id) {
    auto it = std::lower_bound(slots_.begin(), slots_.end(), id,
                               [](const TweenSlot& s, std::uint32_t v) { return s.id < v; });
    return it != slots_.end() && it->id == id && !(it->hold & Hold::dead) ? &*it : nullptr;
}

// --- stepping ---

void Tweens::kill(TweenSlot& s) {
    if (s.hold & Hold::dead) return;
    s.hold |= Hold::dead;
    --live_;
    ++dead_;
    refresh(s);
}

void Tweens::start(TweenSlot& s) {
    s.hold &= ~Hold::waiting;
    s.cycle_start = s.delay;
    Object& o = *s.target;
    switch (s.kind) {
    case TweenKind::move:
        s.from = s.local ? o.local_position() : o.position();
        s.apply = s.local               ? (s.axes == (kX | kY) ? TweenApply::move_local_xy : TweenApply::move_local)
                  : s.axes == (kX | kY) ? TweenApply::move_world_xy
                  : s.axes == kX        ? TweenApply::move_world_x
                                        : TweenApply::move_world;
        break;
    case TweenKind::scale: {
        s.from = o.local_scale();
        if (!s.local) {
            const Vec2 f = parent_scale(o);
            s.from.x *= f.x;
            s.from.y *= f.y;
        }
        s.apply = s.local               ? TweenApply::scale_local
                  : s.axes == (kX | kY) ? TweenApply::scale_world_xy
                                        : TweenApply::scale_world;
        break;
    }
    case TweenKind::rotate:
        s.from = {s.local ? o.local_rotation() : o.rotation(), 0, 0};
        s.apply = s.local ? TweenApply::rotate_local : TweenApply::rotate_world;
        break;
    case TweenKind::shake: {
        // A new shake takes over from one still running on the object, so their offsets do
        // not pile up and the object still comes to rest where the first one found it.
        Vec3 rest = o.local_position();
        for (TweenSlot& other : slots_) {
            if (&other == &s || (other.hold & (Hold::dead | Hold::waiting)) || other.target != s.target ||
                other.kind != TweenKind::shake)
                continue;
            if (rest.x == other.written.x) rest.x = other.from.x;
            if (rest.y == other.written.y) rest.y = other.from.y;
            kill(other);
        }
        s.from = rest;
        s.written = o.local_position();
        s.apply = TweenApply::shake;
        return;
    }
    case TweenKind::colour: {
        const Color c = o.sprite() ? o.sprite()->tint : o.text() ? o.text()->color : Color{s.to.x, s.to.y, s.to.z, s.to_a};
        s.from = {c.r, c.g, c.b};
        s.from_a = c.a;
        s.delta_a = s.to_a - s.from_a;
        s.apply = o.sprite() ? TweenApply::sprite_colour : TweenApply::text_colour;
        break;
    }
    }
    s.delta = s.to - s.from;
    if (s.speed > 0) {
        float distance;
        if (s.kind == TweenKind::rotate) {
            distance = std::fabs(s.to.x - s.from.x);
        } else if (s.kind == TweenKind::colour) {
            const Vec3 d = s.delta;
            distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + s.delta_a * s.delta_a);
        } else {
            const Vec3 d = s.delta;
            distance = std::sqrt(((s.axes & kX) ? d.x * d.x : 0) + ((s.axes & kY) ? d.y * d.y : 0) +
                                 ((s.axes & kZ) ? d.z * d.z : 0));
        }
        set_duration(s, distance / s.speed);
    }
    retime(s);  // its cycle starts now
    refresh(s);
}

namespace {

// The value for eased progress `eased`; a finished tween's is its exact target.
[[gnu::always_inline]] inline float value_at(float from, float delta, float to, float eased, bool finished) {
    return finished ? to : from + delta * eased;
}

// Axes not animated are read back and rewritten unchanged, so another tween may drive them.
// `axes` is the slot's, or a constant where the caller knows them.
[[gnu::always_inline]] inline Vec3 moved(const TweenSlot& s, std::uint8_t axes, Vec3 p, float eased, bool finished) {
    if (axes & kX) p.x = value_at(s.from.x, s.delta.x, s.to.x, eased, finished);
    if (axes & kY) p.y = value_at(s.from.y, s.delta.y, s.to.y, eased, finished);
    if (axes & kZ) p.z = value_at(s.from.z, s.delta.z, s.to.z, eased, finished);
    return p;
}

// World scale is local scale times the parent chain's, so only the animated local axes are
// written and the others are left bit for bit. A root's world scale is its local one (and
// dividing by 1 changes nothing).
[[gnu::always_inline]] inline void scale_to(Object& o, const TweenSlot& s, std::uint8_t axes, bool local, float eased,
                                            bool finished) {
    const auto value = [&](float from, float delta, float to) { return value_at(from, delta, to, eased, finished); };
    Vec3 sc = o.local_scale();
    if (local || !o.parent()) [[likely]] {
        if (axes & kX) sc.x = value(s.from.x, s.delta.x, s.to.x);
        if (axes & kY) sc.y = value(s.from.y, s.delta.y, s.to.y);
    } else {
        const Vec2 f = parent_scale(o);
        if ((axes & kX) && f.x != 0) sc.x = value(s.from.x, s.delta.x, s.to.x) / f.x;
        if ((axes & kY) && f.y != 0) sc.y = value(s.from.y, s.delta.y, s.to.y) / f.y;
    }
    if (axes & kZ) sc.z = value(s.from.z, s.delta.z, s.to.z);
    o.set_local_scale(sc);
}

// Writes the value for eased progress `eased` to a started move, scale, rotation or colour
// whose kind and space are A (o is its target); everything fixed at the start is resolved
// at compile time.
template <TweenApply A>
[[gnu::always_inline]] inline void apply_as(Object& o, TweenSlot& s, float eased, bool finished) {
    const auto value = [&](float from, float delta, float to) { return value_at(from, delta, to, eased, finished); };
    if constexpr (A == TweenApply::move_world_xy) {
        o.set_position(moved(s, kX | kY, o.position(), eased, finished));
    } else if constexpr (A == TweenApply::move_world_x) {
        o.set_position(moved(s, kX, o.position(), eased, finished));
    } else if constexpr (A == TweenApply::move_world) {
        o.set_position(moved(s, s.axes, o.position(), eased, finished));
    } else if constexpr (A == TweenApply::move_local_xy) {
        o.set_local_position(moved(s, kX | kY, o.local_position(), eased, finished));
    } else if constexpr (A == TweenApply::move_local) {
        o.set_local_position(moved(s, s.axes, o.local_position(), eased, finished));
    } else if constexpr (A == TweenApply::scale_world_xy) {
        scale_to(o, s, kX | kY, false, eased, finished);
    } else if constexpr (A == TweenApply::scale_world) {
        scale_to(o, s, s.axes, false, eased, finished);
    } else if constexpr (A == TweenApply::scale_local) {
        scale_to(o, s, s.axes, true, eased, finished);
    } else if constexpr (A == TweenApply::rotate_world) {
        o.set_rotation(value(s.from.x, s.delta.x, s.to.x));
    } else if constexpr (A == TweenApply::rotate_local) {
        o.set_local_rotation(value(s.from.x, s.delta.x, s.to.x));
    } else if constexpr (A == TweenApply::sprite_colour || A == TweenApply::text_colour) {
        // Read again each step: add_sprite() or add_text() may have replaced it since the
        // start. It is there: colour() refuses an object with neither, the start picks the
        // sprite when there is one, and an object's sprite or text is never removed.
        Color& c = A == TweenApply::sprite_colour ? o.sprite()->tint : o.text()->color;
        c = {value(s.from.x, s.delta.x, s.to.x), value(s.from.y, s.delta.y, s.to.y), value(s.from.z, s.delta.z, s.to.z),
             value(s.from_a, s.delta_a, s.to_a)};
    }
}

// The same for any started tween but a shake, its kind and space read from the slot.
void apply(TweenSlot& s, float eased, bool finished) {
    Object& o = *s.target;
    switch (s.apply) {
    case TweenApply::move_world_xy: apply_as<TweenApply::move_world_xy>(o, s, eased, finished); break;
    case TweenApply::move_world_x: apply_as<TweenApply::move_world_x>(o, s, eased, finished); break;
    case TweenApply::move_world: apply_as<TweenApply::move_world>(o, s, eased, finished); break;
    case TweenApply::move_local_xy: apply_as<TweenApply::move_local_xy>(o, s, eased, finished); break;
    case TweenApply::move_local: apply_as<TweenApply::move_local>(o, s, eased, finished); break;
    case TweenApply::scale_world_xy: apply_as<TweenApply::scale_world_xy>(o, s, eased, finished); break;
    case TweenApply::scale_world: apply_as<TweenApply::scale_world>(o, s, eased, finished); break;
    case TweenApply::scale_local: apply_as<TweenApply::scale_local>(o, s, eased, finished); break;
    case TweenApply::rotate_world: apply_as<TweenApply::rotate_world>(o, s, eased, finished); break;
    case TweenApply::rotate_local: apply_as<TweenApply::rotate_local>(o, s, eased, finished); break;
    case TweenApply::sprite_colour: apply_as<TweenApply::sprite_colour>(o, s, eased, finished); break;
    case TweenApply::text_colour: apply_as<TweenApply::text_colour>(o, s, eased, finished); break;
    case TweenApply::shake: break;
    }
}

// Step loops: path 0 handles every tween in every state; paths from 1 on are a started,
// unpaused move, scale, rotation or colour of one kind and loop, with or without a
// completion (a looping tween with one takes path 0: it never completes but still ends
// with its receiver).
constexpr int kFastApplies = static_cast<int>(TweenApply::shake);
constexpr int kLoopPaths = 4;  // once, once with a completion, loop, ping-pong
constexpr std::size_t kPaths = 1 + kFastApplies * kLoopPaths;
constexpr TweenApply apply_of_path(std::size_t p) { return static_cast<TweenApply>((p - 1) / kLoopPaths); }
constexpr int loop_path_of(std::size_t p) { return static_cast<int>((p - 1) % kLoopPaths); }
constexpr Loop loop_of_path(std::size_t p) { return loop_path_of(p) < 2 ? Loop::none : loop_path_of(p) == 2 ? Loop::loop : Loop::ping_pong; }

}  // namespace

// Slots that are started, running and no shake step in the loop of their kind and loop;
// everything else (and everything after a completion, which may change anything) in the
// loop for every case.
void Tweens::refresh(TweenSlot& s) {
    std::uint8_t path = 0;
    if (!(s.hold & (Hold::dead | Hold::paused | Hold::waiting | Hold::shaking)) && s.apply != TweenApply::shake &&
        (!s.receiver || s.loop == Loop::none)) {
        const int loop = s.loop == Loop::none ? (s.receiver ? 1 : 0) : s.loop == Loop::loop ? 2 : 3;
        path = static_cast<std::uint8_t>(1 + static_cast<int>(s.apply) * kLoopPaths + loop);
    }
    if (path == s.path) return;
    s.path = path;
    runs_stale_ = true;
}

void Tweens::rebuild_runs() {
    runs_.clear();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const std::uint8_t path = slots_[i].path;
        if (!runs_.empty() && runs_.back().path == path) ++runs_.back().end;
        else runs_.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1), path});
    }
    runs_stale_ = false;
}

// Steps a started move, scale or rotation whose clock has moved on; true when it has just
// finished (its exact target written). Most steps fall strictly inside a cycle and away
// from a ping-pong's turning point: there progress() comes down to these few lines, which
// give the same values bit for bit.
[[gnu::always_inline]] inline bool Tweens::run(TweenSlot& s) {
    const double u = s.elapsed - s.cycle_start;
    if (u > kLeastPhase && u < s.inline_until) [[likely]] {
        float c = static_cast<float>(u);
        // A ping-pong's way back (fold_at is twice its duration); other tweens have c below
        // their duration here and an endless fold_at, which leaves c as it is.
        c = std::min(c, s.fold_at - c);
        if (c <= s.turn_from) [[likely]] {
            apply(s, s.curve(c * s.inverse), false);
            return false;
        }
    }
    return run_at_edge(s);
}

bool Tweens::run_at_edge(TweenSlot& s) {
    const Progress p = progress(s);
    apply(s, p.eased, p.finished);
    retime(s);  // the phase may have started a new cycle, or come clear of its start
    return p.finished;
}

// The loop of one kind and loop: what run() does, with the kind's write, the loop's folding
// and the completion's receiver check resolved at compile time.
template <TweenApply A, Loop L, bool Receiver>
std::size_t Tweens::run_fast(std::size_t i, std::size_t end, float dt) {
    const double step = dt;
    TweenSlot* const first = slots_.data();
    TweenSlot* const last = first + end;
    for (TweenSlot* s = first + i; s != last; ++s) {
        Object& o = *s->target;
        if (o.destroyed() || (Receiver && s->receiver->destroyed())) [[unlikely]] {
            kill(*s);
            continue;
        }
        s->elapsed += step;
        const double u = s->elapsed - s->cycle_start;  // above kLeastPhase where inline (see retime())
        if (u < s->inline_until) [[likely]] {
            float c = static_cast<float>(u);
            if constexpr (L == Loop::ping_pong) c = std::min(c, s->fold_at - c);
            if (L != Loop::ping_pong || c <= s->turn_from) [[likely]] {
                apply_as<A>(o, *s, s->curve(c * s->inverse), false);
                continue;
            }
        }
        if (run_at_edge(*s)) [[unlikely]]
            return static_cast<std::size_t>(s - first);
    }
    return end;
}

// The loop for every case: waiting, paused, dead, shaking or any other tween.
std::size_t Tweens::run_any(std::size_t i, std::size_t end, float dt) {
    for (; i < end; ++i) {
        TweenSlot& s = slots_[i];
        if (s.hold & Hold::dead) continue;
        if (s.hold & Hold::shaking) {
            any_shake_ = true;  // stepped after everything else
            continue;
        }
        if (gone(s)) {
            kill(s);
            continue;
        }
        if (!(s.hold & Hold::paused) && advance(s, dt)) return i;
    }
    return end;
}

template <std::size_t... P>
constexpr auto Tweens::run_table(std::index_sequence<P...>) {
    return std::array<RunFn, kPaths>{&Tweens::run_any,
                                     &Tweens::run_fast<apply_of_path(P + 1), loop_of_path(P + 1), loop_path_of(P + 1) == 1>...};
}

// Any running tween, waiting for its delay or not, shake or not; true when it has just
// finished (its final value applied).
bool Tweens::advance(TweenSlot& s, float dt) {
    s.elapsed += dt;
    if (s.hold & Hold::waiting) {
        if (s.elapsed < static_cast<double>(s.delay) - kEndSlack) return false;
        start(s);
    }
    if (s.apply != TweenApply::shake) return run(s);
    const Progress p = progress(s);
    apply_shake(s, s.elapsed - s.delay, p.eased, p.finished);
    return p.finished;
}

// A shake works on the local position, as an offset from its rest point. When something else
// placed the object since the shake's last write (a move tween, which steps before shakes,
// or game code), that new place becomes the rest point: a shake during a move shakes around
// the moving point, and a lone shake ends exactly where it started. The amount is in world
// units unless local(); the parent's transform turns it into a local offset.
void Tweens::apply_shake(TweenSlot& s, double u, float eased, bool finished) {
    Object& o = *s.target;
    // Per axis: a move along x must not make the shake's current y offset its new rest.
    const Vec3 now = o.local_position();
    if (now.x != s.written.x) s.from.x = now.x;
    if (now.y != s.written.y) s.from.y = now.y;
    s.from.z = now.z;
    Vec3 p = s.from;
    if (!finished) {
        Vec2 off = shake_wave(s.to.xy(), u) * (1.0f - eased);
        if (!s.local && o.parent()) off = o.parent()->world_matrix().inverse().apply_vector(off);
        p.x += off.x;
        p.y += off.y;
    }
    o.set_local_position(p);
    s.written = p;
}

// Ends a tween that has just finished and calls its completion.
void Tweens::complete(TweenSlot& s) {
    kill(s);
    if (!s.receiver) return;
    // Take what the call needs out of the slot: the call may create tweens (moving the pool)
    // or stop and destroy anything.
    Object* receiver = s.receiver;
    Object* argument = s.argument && !s.argument->destroyed() ? s.argument : nullptr;
    const ShortName method = s.method;
    // A step name nothing answers (a misspelling in code or a scene) would halt the sequence
    // without a sound: say which.
    if (!receiver->send(method, argument))
        log().error("tween completion: nothing on \"" + receiver->name() + "\" answers \"" + std::string(method.view()) + "\"");
}

void Tweens::step(float dt) {
    // A completion stepping the tweens again would advance them twice in one frame.
    if (stepping_) return;
    if (!is_finite(dt) || dt < 0) dt = 0;
    stepping_ = true;
    // Reset even when a completion throws, or no step would ever run again.
    struct Unlock {
        Tweens& t;
        ~Unlock() {
            t.stepping_ = false;
            t.compact();
        }
    } unlock{*this};
    static constexpr auto kRuns = run_table(std::make_index_sequence<kPaths - 1>());
    // Tweens created from here on (in completions) first step in the next call.
    const std::size_t n = slots_.size();
    if (runs_stale_) rebuild_runs();
    any_shake_ = false;
    // In creation order, run by run, until a completion; it may pause, stop, start or destroy
    // anything, so from there on each tween takes the loop its slot names now.
    std::size_t i = n;
    for (const Run& r : runs_) {
        const std::size_t done = (this->*kRuns[r.path])(r.begin, r.end, dt);
        if (done == r.end) continue;
        complete(slots_[done]);
        i = done + 1;
        break;
    }
    for (; i < n; ++i)
        if ((this->*kRuns[slots_[i].path])(i, i + 1, dt) == i) complete(slots_[i]);
    // Shakes go last so they shake around wherever this frame's moves put the object.
    if (!any_shake_) return;
    for (std::size_t k = 0; k < n; ++k) {
        TweenSlot& s = slots_[k];
        if ((s.hold & (Hold::dead | Hold::shaking)) != Hold::shaking) continue;
        if (gone(s)) {
            kill(s);
            continue;
        }
        if (!(s.hold & Hold::paused) && advance(s, dt)) complete(s);
    }
}

// Removes dead slots in place, keeping creation order; a slot holds its method name in place,
// so this allocates nothing.
void Tweens::compact() {
    if (stepping_ || dead_ == 0) return;
    auto end = std::remove_if(slots_.begin(), slots_.end(), [](const TweenSlot& s) { return s.hold & Hold::dead; });
    slots_.erase(end, slots_.end());
    dead_ = 0;
    runs_stale_ = true;
}

void Tweens::drop_destroyed() {
    for (TweenSlot& s : slots_) {
        if (s.hold & Hold::dead) continue;
        if (gone(s)) kill(s);
        else if (s.argument && s.argument->destroyed()) s.argument = nullptr;
    }
    compact();
}

void Tweens::clear() {
    for (TweenSlot& s : slots_) kill(s);
    compact();
}

}  // namespace eng
