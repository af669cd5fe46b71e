// Motion tables: what a level moves, checked by sampling each tween in a headless run.
//
// A Recorder watches objects by name while a level plays and keeps, for every tween it sees
// on them, the object's transform at each frame against that tween's own clock. A Row says
// what one tween should do (object, property, target, duration, ease, delay, world or local,
// loop); check() samples the tween at its start (after the delay), middle and end, and for
// a looping tween half-way through its second cycle, and compares with the row. Axes a row
// leaves out must not move. A shake is checked against its envelope: never further from
// rest (where it ends) than the amount scaled down by the ease, and still shaking near its end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/components.h"
#include "platform/base/ease.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"

namespace motion {

using eng::Ease;
using eng::Loop;
using eng::TweenKind;
using K = TweenKind;  // a row reads {"pick", K::move, 8.26f, -1.02f, 1, Ease::linear}

enum class Space { world, local };

struct Row {
    const char* object;
    TweenKind kind;
    std::optional<float> x, y;  // move and scale: targets per axis; rotate: x in degrees; shake: amounts
    float duration;
    Ease ease;
    float delay = 0;
    Space space = Space::world;
    Loop loop = Loop::none;
    int nth = 0;  // which tween of this kind on this object, counted in the order they were made
};

inline const char* kind_name(TweenKind k) {
    switch (k) {
        case TweenKind::move: return "move";
        case TweenKind::scale: return "scale";
        case TweenKind::rotate: return "rotate";
        case TweenKind::shake: return "shake";
        case TweenKind::colour: return "colour";
    }
    return "?";
}

class Recorder {
public:
    explicit Recorder(eng::World& world) : world_(world) {}

    void watch(const std::string& name) { tracks_[name]; }
    template <class Rows>
    void watch_rows(const Rows& rows) {
        for (const Row& r : rows) watch(r.object);
    }

    // After every frame: the watched objects' transforms against each of their tweens' clocks.
    void after_frame() {
        for (auto& [name, track] : tracks_) {
            eng::Object* o = world_.find(name);
            if (!o) continue;
            world_.tweens().clocks(o, clocks_);
            const Values v = values(*o);
            for (Seen& seen : track) seen.running_now = false;
            for (const eng::TweenClock& c : clocks_) {
                Seen& seen = seen_for(track, c);
                if (seen.trace.empty()) seen.made_at = world_.time() - c.elapsed;
                seen.running_now = true;
                seen.paused = c.paused;
                seen.trace.push_back({c.elapsed, v});
            }
            // A tween that ended this frame wrote its exact target: that is its last sample.
            for (Seen& seen : track) {
                if (seen.running_now || seen.over || seen.trace.empty()) continue;
                seen.over = true;
                if (!seen.paused) seen.trace.push_back({seen.trace.back().elapsed + world_.delta_time(), v});
            }
        }
    }

    // How many tweens of this kind were made on the object while it was watched.
    int count(const std::string& object, TweenKind kind) const {
        auto it = tracks_.find(object);
        if (it == tracks_.end()) return 0;
        return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                              [&](const Seen& s) { return s.kind == kind; }));
    }

    // When the row's tween was made, in world seconds (its own delay not counted): chained
    // steps are pinned by when each starts after the one before it.
    std::optional<double> made_at(const Row& row) const {
        const Seen* seen = find(row);
        if (!seen) return std::nullopt;
        return seen->made_at;
    }

    ::testing::AssertionResult check(const Row& row) const {
        const Seen* seen = find(row);
        if (!seen) return fail(row) << "no such tween was seen";
        if (row.kind == TweenKind::shake) return check_shake(row, *seen);
        const Vec from = start_value(row, *seen);
        if (!from.ok) return fail(row) << "never reached the end of its delay";
        const Vec made = pick(row, seen->trace.front().v);
        for (int axis = 0; axis < 2; ++axis)
            if (row.delay > 0 && std::fabs(made.v[axis] - from.v[axis]) > kTolerance)
                return fail(row) << "moved during its delay of " << row.delay << " s";
        // Quarters too: every in-out ease is half-way at the middle.
        std::vector<double> at = {0.25, 0.5, 0.75, 1};
        if (row.loop != Loop::none) at.push_back(1.5);
        for (double target : at) {
            const Vec got = value(row, *seen, target);
            if (!got.ok) return fail(row) << "never ran to " << target << " of its time";
            const double u = got.u;
            const Vec want = expected(row, from, u);
            for (int axis = 0; axis < 2; ++axis)
                if (std::fabs(got.v[axis] - want.v[axis]) > kTolerance)
                    return fail(row) << "at " << u << " of its time " << "xy"[axis] << " is " << got.v[axis]
                                     << ", expected " << want.v[axis] << " (from " << from.v[axis] << ")";
        }
        return ::testing::AssertionSuccess();
    }

private:
    static constexpr float kTolerance = 2e-3f;
    static constexpr double kFrame = 1.0 / 60;

    struct Values {
        eng::Vec3 world_pos, local_pos;
        eng::Vec2 world_scale, local_scale;
        float rotation, local_rotation;
    };
    struct Sample {
        double elapsed;
        Values v;
    };
    struct Seen {
        std::uint32_t id;
        TweenKind kind;
        std::vector<Sample> trace;
        bool running_now = false, paused = false, over = false;
        double made_at = 0;
    };
    struct Vec {
        float v[2] = {0, 0};
        bool ok = false;
        double u = 0;  // where in its time the tween was on that frame
    };

    static Values values(const eng::Object& o) {
        const eng::Vec3 ls = o.local_scale();
        return {o.position(), o.local_position(), o.world_scale(), {ls.x, ls.y}, o.rotation(), o.local_rotation()};
    }

    static Seen& seen_for(std::vector<Seen>& track, const eng::TweenClock& c) {
        for (Seen& s : track)
            if (s.id == c.id) return s;
        track.push_back({c.id, c.kind, {}});
        return track.back();
    }

    const Seen* find(const Row& row) const {
        auto it = tracks_.find(row.object);
        if (it == tracks_.end()) return nullptr;
        int n = 0;
        for (const Seen& s : it->second)
            if (s.kind == row.kind && n++ == row.nth) return &s;
        return nullptr;
    }

    // The watched property, as the row's space sees it, on the frame whose tween clock came
    // nearest to delay + u * duration (within half a frame), with the u it really had there.
    static Vec value(const Row& row, const Seen& seen, double u) {
        const double at = row.delay + u * row.duration;
        const Sample* best = nullptr;
        for (const Sample& s : seen.trace)
            if (std::fabs(s.elapsed - at) <= 0.5 * kFrame + 1e-9 && (!best || std::fabs(s.elapsed - at) < std::fabs(best->elapsed - at)))
                best = &s;
        if (!best) return {};
        Vec out = pick(row, best->v);
        out.u = (best->elapsed - row.delay) / row.duration;
        return out;
    }

    // Where the tween started. One made and stepped in the same frame (in a first frame, a drag
    // step, an every-frame call) has no sample before its first step, and whatever else moved
    // the object earlier in that frame is not seen: its start is worked back from that first
    // step along the row's curve.
    static Vec start_value(const Row& row, const Seen& seen) {
        if (Vec at_start = value(row, seen, 0); at_start.ok || seen.trace.empty()) return at_start;
        const Sample& first = seen.trace.front();
        const double u = (first.elapsed - row.delay) / row.duration;
        const float e = eng::apply_ease(row.ease, static_cast<float>(u));
        if (u <= 0 || u > 0.25 || e >= 1) return {};
        Vec from = pick(row, first.v);
        const std::optional<float> to[2] = {row.x, row.y};
        for (int axis = 0; axis < 2; ++axis)
            if (to[axis]) from.v[axis] = (from.v[axis] - *to[axis] * e) / (1 - e);
        return from;
    }

    static Vec pick(const Row& row, const Values& v) {
        const bool local = row.space == Space::local;
        switch (row.kind) {
            case TweenKind::move:
            case TweenKind::shake: {
                const eng::Vec3 p = local ? v.local_pos : v.world_pos;
                return {{p.x, p.y}, true};
            }
            case TweenKind::scale: {
                const eng::Vec2 s = local ? v.local_scale : v.world_scale;
                return {{s.x, s.y}, true};
            }
            case TweenKind::rotate: return {{local ? v.local_rotation : v.rotation, 0}, true};
            case TweenKind::colour: return {};  // motion tables pin where things go, not their colours
        }
        return {};
    }

    // A non-looping tween ends on its target; a loop restarts from its start; a ping-pong
    // turns on its target and retraces its way out on the way back.
    static Vec expected(const Row& row, const Vec& from, double u) {
        constexpr double kSlack = 1e-6;  // a clock a hair short of a cycle's end has ended it
        double leg = std::clamp(u, 0.0, 1.0);
        if (row.loop == Loop::loop) leg = std::max(0.0, u - std::floor(u + kSlack));
        if (row.loop == Loop::ping_pong) {
            const double c = std::max(0.0, u - 2 * std::floor((u + kSlack) / 2));
            leg = c <= 1 ? c : 2 - c;
        }
        const float e = eng::apply_ease(row.ease, static_cast<float>(leg));
        const std::optional<float> to[2] = {row.x, row.y};
        Vec out{{from.v[0], from.v[1]}, true};
        for (int axis = 0; axis < 2; ++axis)
            if (to[axis]) out.v[axis] = from.v[axis] + (*to[axis] - from.v[axis]) * e;
        return out;
    }

    ::testing::AssertionResult check_shake(const Row& row, const Seen& seen) const {
        // The shake's start is not always seen (it may be made and stepped in one frame), but it
        // ends where it started.
        const Vec rest = value(row, seen, 1);
        if (!rest.ok) return fail(row) << "never ran to its end";
        const float amount[2] = {row.x.value_or(0), row.y.value_or(0)};
        float early = 0, late = 0;
        for (const Sample& s : seen.trace) {
            const double u = (s.elapsed - row.delay) / row.duration;
            if (u <= 0 || u >= 1 - 0.3 * kFrame / row.duration) continue;
            const float envelope = 1 - eng::apply_ease(row.ease, static_cast<float>(u));
            const Vec p = pick(row, s.v);
            for (int axis = 0; axis < 2; ++axis) {
                const float off = std::fabs(p.v[axis] - rest.v[axis]);
                if (off > amount[axis] * envelope + 1e-5f)
                    return fail(row) << "at " << u << " of its time it is " << off << " off rest on "
                                     << "xy"[axis] << ", more than " << amount[axis] * envelope;
                if (u < 0.5) early = std::max(early, off);
                if (u > 0.8) late = std::max(late, off);
            }
        }
        if (!(early > 0)) return fail(row) << "does not shake in its first half";
        if (!(late > 0)) return fail(row) << "stopped shaking before 0.8 of its time";
        return ::testing::AssertionSuccess();
    }

    static ::testing::AssertionResult fail(const Row& row) {
        return ::testing::AssertionFailure() << row.object << " " << kind_name(row.kind) << " #" << row.nth << ": ";
    }

    eng::World& world_;
    std::map<std::string, std::vector<Seen>> tracks_;
    std::vector<eng::TweenClock> clocks_;
};

}  // namespace motion
