// Tweens: one animates one property of one object (position, scale or rotation about z, in
// world or local coordinates, or its colour) from its value at the start to a target, or
// shakes a position.
//
//     tweens.move(pick, {.x = 8.26f, .y = -1.02f}).time(1).delay(0.2f).ease(Ease::linear)
//         .then(this, "pick1");
//
// Defaults: 1 s, no delay, easeOutExpo, no loop, world coordinates, no completion.
// A value is a pure function of the captured start and the elapsed time, so loops never drift.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ease.h"
#include "platform/base/math.h"
#include "platform/base/short_name.h"

namespace eng {

class Object;
class Behaviour;
class Tweens;

enum class Loop : std::uint8_t {
    none,
    loop,       // restart from the start value every cycle
    ping_pong,  // there and back, each leg one duration; the way back retraces the way out
};

// Per-axis targets; an axis left out keeps whatever value it has.
struct Axes {
    std::optional<float> x{}, y{}, z{};  // initialisers: no -Wextra noise on {.x = 1}
};

// Accepts an object or a pointer to one, so call sites pass what a lookup gave them. A null
// pointer is logged and the call does nothing.
struct TweenTarget {
    Object* object;
    TweenTarget(Object& o) : object(&o) {}
    TweenTarget(Object* o) : object(o) {}
};

enum class TweenKind : std::uint8_t { move, scale, rotate, shake, colour };

// What a watcher (a test, a tool) may read of a running tween: which one it is, what it
// animates, and its own clock (seconds since it was made, delay included; it stands still
// while the tween is paused).
struct TweenClock {
    std::uint32_t id;
    TweenKind kind;
    double elapsed;
    bool paused;
};

namespace detail {

// What a started tween writes each step: its kind and space, fixed at the start. The most
// common moves and scales (along x and y) have values of their own, so their step never
// asks which axes it animates.
enum class TweenApply : std::uint8_t {
    move_world_xy, move_world_x, move_world, move_local_xy, move_local, scale_world_xy, scale_world, scale_local,
    rotate_world, rotate_local, sprite_colour, text_colour, shake
};

struct TweenSlot {
    // What keeps a tween out of the step loop of its kind and loop: a tween held for any of
    // these takes the loop that handles every case.
    enum Hold : std::uint8_t { dead = 1, paused = 2, waiting = 4, shaking = 8 };

    // Hot: read every step, in about the order the step reads them.
    Object* target = nullptr;
    std::uint8_t hold = waiting;
    TweenApply apply = TweenApply::move_world_xy;
    std::uint8_t axes = 0;  // bit 0 x, 1 y, 2 z
    Loop loop = Loop::none;
    std::uint8_t path = 0;  // which step loop runs it (see Tweens::refresh); 0: the one for every case
    float duration = 1;     // seconds; fixed at the start when a speed was given
    double elapsed = 0;     // seconds since the first step, delay included
    double cycle_start = 0; // elapsed at which the current cycle (or the only one) began
    double inline_until = 0;  // the step runs inline while elapsed - cycle_start is below this
    float inverse = 1;      // 1 / duration, or 0 for a tween that takes no time
    float fold_at = 0;      // ping-pong: twice the duration, where the way back folds the phase; others: never
    float turn_from = 0;    // ping-pong: the phase from which the turning point needs care; others: never
    EaseFn curve = ease_curve(Ease::easeOutExpo);
    // Move, scale, rotate: delta = to - from; rotation: x only. A colour's alpha sits right
    // after its r, g, b, so the four channels are worked out together.
    Vec3 from{};
    float from_a = 0;
    Vec3 delta{};
    float delta_a = 0;
    // Cold.
    Vec3 to{};              // shake: from = rest (local), to.xy = amount
    Vec3 written{};         // shake: the local position it last wrote
    float to_a = 0;         // colour: alpha (to holds r, g, b)
    float delay = 0;
    float speed = 0;        // > 0: duration = distance / speed at the start
    std::uint32_t id = 0;
    TweenKind kind = TweenKind::move;
    bool local = false;
    // Completion: receiver->send(method, argument), when there is a receiver. The name is
    // kept in place: a std::string of more than 10 characters allocates in the browser's
    // build, and a sequence of steps makes tweens in play.
    Object* receiver = nullptr;
    Object* argument = nullptr;
    ShortName method;
};

}  // namespace detail

// Builder handle for one tween. Setters apply to the tween while it lives, and do nothing
// once it has ended or when the call that made it was refused.
class Tween {
public:
    Tween& time(float seconds);
    Tween& speed(float units_per_second);  // position/scale units or degrees per second
    Tween& delay(float seconds);
    Tween& ease(Ease e);
    Tween& loop(Loop mode);
    Tween& local();
    Tween& world();
    // On a non-looping tween's end: receiver->send(method, argument). The name is copied (at
    // most ShortName::kLongest characters; a longer one is logged and never called).
    Tween& then(TweenTarget receiver, std::string_view method, Object* argument = nullptr);
    Tween& then(Behaviour* receiver, std::string_view method, Object* argument = nullptr);

    bool running() const { return slot() != nullptr; }
    std::uint32_t id() const { return id_; }  // 0 when refused

private:
    friend class Tweens;
    Tween(Tweens* owner, std::uint32_t id) : owner_(owner), id_(id) {}
    detail::TweenSlot* slot() const;
    Tweens* owner_;
    std::uint32_t id_;
};

class Tweens {
public:
    Tweens();
    Tweens(const Tweens&) = delete;  // handles point at their owner
    Tweens& operator=(const Tweens&) = delete;

    Tween move(TweenTarget object, Axes to);
    Tween scale(TweenTarget object, Axes to);
    Tween rotate(TweenTarget object, float degrees);
    // Shakes the position by up to `amount` per axis (world units; local() for the parent's),
    // scaled down by (1 - ease(t)) to rest exactly where it started. It shakes around where a
    // move on the same object puts it, and a new shake of the object takes over from the old.
    Tween shake(TweenTarget object, Vec2 amount);
    // The sprite's tint, or a text's colour on an object without a sprite (local() and world()
    // mean nothing to it). An object with neither is logged and nothing starts.
    Tween colour(TweenTarget object, Color to);

    // Advances every tween that existed before this call by dt seconds and fires completions.
    void step(float dt);
    // Ends tweens whose target or receiver is destroyed, before their memory goes.
    void drop_destroyed();
    void clear();

    void pause_all(TweenTarget object);
    void resume_all(TweenTarget object);
    // Removed without completion, leaving the object where it is; a shake puts it back at rest.
    void stop_all(TweenTarget object);
    std::size_t count(TweenTarget object) const;  // running tweens of the object, paused included
    bool has(TweenTarget object) const { return count(object) > 0; }
    std::size_t paused_count(TweenTarget object) const;
    // The object's running tweens, oldest first, paused included.
    void clocks(TweenTarget object, std::vector<TweenClock>& out) const;
    std::size_t active_count() const { return live_; }

    void reserve(std::size_t n) {
        slots_.reserve(n);
        runs_.reserve(n);
    }

private:
    friend class Tween;
    // Slots side by side that take the same step loop, in creation order; together they cover
    // every slot. Rebuilt when a slot changes path, not every frame.
    struct Run {
        std::uint32_t begin, end;
        std::uint8_t path;
    };
    // A step loop over slots [i, end): the index of a tween that has just finished (its
    // completion still to call), or end.
    using RunFn = std::size_t (Tweens::*)(std::size_t i, std::size_t end, float dt);
    template <std::size_t... P>
    static constexpr auto run_table(std::index_sequence<P...>);
    template <detail::TweenApply A, Loop L, bool Receiver>
    std::size_t run_fast(std::size_t i, std::size_t end, float dt);
    std::size_t run_any(std::size_t i, std::size_t end, float dt);

    Tween add(TweenKind kind, Object* object, Vec3 to, std::uint8_t axes, const char* call);
    detail::TweenSlot* find(std::uint32_t id);
    void refresh(detail::TweenSlot& s);
    void set_paused_all(TweenTarget object, bool paused);
    void rebuild_runs();
    void kill(detail::TweenSlot& s);
    void start(detail::TweenSlot& s);
    bool run(detail::TweenSlot& s);
    bool run_at_edge(detail::TweenSlot& s);
    bool advance(detail::TweenSlot& s, float dt);
    void apply_shake(detail::TweenSlot& s, double u, float eased, bool finished);
    void complete(detail::TweenSlot& s);
    void compact();

    std::vector<detail::TweenSlot> slots_;  // in creation order (ids ascending)
    std::vector<Run> runs_;
    bool runs_stale_ = true;
    bool any_shake_ = false;  // this step met a shake, to step after everything else
    std::uint32_t next_id_ = 1;
    std::size_t live_ = 0;
    std::size_t dead_ = 0;
    bool stepping_ = false;
};

}  // namespace eng
