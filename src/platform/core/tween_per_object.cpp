#include "platform/core/tween.h"

#include <algorithm>

#include "platform/core/object.h"

// What Tweens does to the tweens of one object: pause, resume, stop, and what a watcher reads.

namespace eng {

namespace {
using detail::TweenSlot;
using Hold = TweenSlot::Hold;
}  // namespace

void Tweens::pause_all(TweenTarget object) { set_paused_all(object, true); }

void Tweens::resume_all(TweenTarget object) { set_paused_all(object, false); }

void Tweens::set_paused_all(TweenTarget object, bool paused) {
    for (TweenSlot& s : slots_)
        if (!(s.hold & Hold::dead) && s.target == object.object) {
            if (paused) s.hold |= Hold::paused;
            else s.hold &= ~Hold::paused;
            refresh(s);
        }
}

void Tweens::stop_all(TweenTarget object) {
    for (TweenSlot& s : slots_) {
        if ((s.hold & Hold::dead) || s.target != object.object) continue;
        // A stopped shake puts the object back at rest rather than leave it off by a jolt,
        // on each axis nothing else has placed since.
        if (s.kind == TweenKind::shake && !(s.hold & Hold::waiting) && !s.target->destroyed()) {
            Vec3 p = s.target->local_position();
            if (p.x == s.written.x) p.x = s.from.x;
            if (p.y == s.written.y) p.y = s.from.y;
            s.target->set_local_position(p);
        }
        kill(s);
    }
    compact();
}

std::size_t Tweens::count(TweenTarget object) const {
    return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [&](const TweenSlot& s) {
        return !(s.hold & Hold::dead) && s.target == object.object;
    }));
}

std::size_t Tweens::paused_count(TweenTarget object) const {
    return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [&](const TweenSlot& s) {
        return (s.hold & (Hold::dead | Hold::paused)) == Hold::paused && s.target == object.object;
    }));
}

void Tweens::clocks(TweenTarget object, std::vector<TweenClock>& out) const {
    out.clear();
    for (const TweenSlot& s : slots_)
        if (!(s.hold & Hold::dead) && s.target == object.object)
            out.push_back({s.id, s.kind, s.elapsed, (s.hold & Hold::paused) != 0});
}

}  // namespace eng
