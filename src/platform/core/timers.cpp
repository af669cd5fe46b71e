#include "platform/core/timers.h"

#include <algorithm>

#include "platform/core/behaviour.h"

namespace eng {

void Timers::after(Behaviour& owner, float seconds, Call call) {
    timers_.push_back({&owner, now_ + std::max(0.0f, seconds), next_order_++, frame_, std::move(call)});
}

void Timers::cancel(Behaviour& owner) {
    for (Timer& t : timers_)
        if (t.owner == &owner) t.owner = nullptr;
}

// Runs the calls due by now that were asked for in an earlier frame: a call scheduled in this
// frame, from inside a call too, runs in a later one, so a sequence cannot spin within a frame.
void Timers::run_due() {
    due_.clear();
    for (Timer& t : timers_)
        if (t.owner && t.due <= now_ && t.frame != frame_) {
            due_.push_back(std::move(t));
            t.owner = nullptr;
        }
    std::sort(due_.begin(), due_.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    drop_dead();
    for (Timer& t : due_)
        if (t.owner->live()) t.call();
    due_.clear();
}

void Timers::drop_dead() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const Timer& t) { return !t.owner || !t.owner->live(); }),
                  timers_.end());
}

}  // namespace eng
