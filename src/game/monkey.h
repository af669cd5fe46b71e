// The monkey: seeded random fingers all over the game (taps, drags, long presses, sweeps and
// Back) in bursts, with the autoplayer moving the game on between bursts, and the game's
// invariants checked after every frame. The first broken invariant stops the run and names
// the seed and the event that came before it, so the run can be repeated exactly.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/base/random.h"

namespace eng {
class Behaviour;
class Registry;
class World;
}  // namespace eng

namespace game {

class Autoplayer;

// Bounds a healthy scene stays far inside; a leak or a runaway loop crosses them.
struct MonkeyLimits {
    std::size_t objects = 4000;
    std::size_t tweens = 2000;
    std::size_t timers = 1000;
    std::size_t particles = 20000;
};

// With no events of its own (a replay's run), it only checks the invariants after each frame.
class Monkey {
public:
    Monkey(eng::World& world, Autoplayer& autoplayer, const eng::Registry& registry, std::uint64_t seed,
           long long events, MonkeyLimits limits = {});
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Before each frame: the monkey's fingers during a burst, the autoplayer between bursts.
    void before_frame();
    // After each frame: false once an invariant broke (see finding()).
    bool after_frame();

    bool done() const { return sent_ >= events_ && gesture_.kind == Kind::none; }
    const std::string& finding() const { return finding_; }
    long long events_sent() const { return sent_; }
    std::string summary() const;

private:
    enum class Kind { none, tap, drag, long_press, sweep, back };
    struct Gesture {
        Kind kind = Kind::none;
        int frame = 0, frames = 0;
        eng::Vec2 from{}, to{};
    };

    void start_gesture();
    void step_gesture();
    eng::Vec2 somewhere();
    void check_lookup(const eng::Behaviour& caller, std::string_view name);
    void fail(const std::string& what);

    eng::World& world_;
    Autoplayer& autoplayer_;
    const eng::Registry& registry_;
    std::uint64_t seed_;
    long long events_;
    MonkeyLimits limits_;
    eng::Random dice_;
    long long sent_ = 0;
    int burst_left_ = 0;     // events left in this burst
    int autoplay_left_ = 0;  // frames left of the autoplayer's turn
    int gap_ = 0;            // idle frames before the next event
    Gesture gesture_;
    std::string finding_;
    std::vector<std::string> bad_lookups_;
    std::set<int> scenes_seen_;
    std::uint64_t frames_ = 0;
    std::size_t most_objects_ = 0, most_tweens_ = 0;
};

}  // namespace game
