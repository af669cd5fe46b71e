// The world's delayed calls (World::timers()).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Behaviour;

// Delayed calls and timed sequences. A call belongs to a behaviour and dies with it. A wait
// is measured from the frame that asks for it, and a call never runs in the frame it was
// asked for, so what that frame set up is drawn at least once, even after a wait of 0 s.
class Timers {
public:
    using Call = std::function<void()>;
    void after(Behaviour& owner, float seconds, Call call);
    void cancel(Behaviour& owner);
    std::size_t pending() const { return timers_.size(); }

private:
    friend class World;
    struct Timer {
        Behaviour* owner;
        double due;
        std::uint64_t order;
        std::uint64_t frame;  // the frame it was asked for in
        Call call;
    };
    void begin_frame(double now, std::uint64_t frame) { now_ = now, frame_ = frame; }
    void run_due();
    void drop_dead();
    std::vector<Timer> timers_;
    std::vector<Timer> due_;
    std::uint64_t next_order_ = 0;
    double now_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace eng
