#include "game/monkey.h"

#include <algorithm>
#include <typeinfo>

#include "game/autoplay.h"
#include "platform/core/components.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "state/colours.h"
#include "state/game_manager.h"

namespace game {

namespace {

// The game state's own ranges: one colour per picker, and the step counters of the longest
// levels (17 bogie parts, 18 train parts).
constexpr int kMostPick = 17;
constexpr int kMostPickParts = 18;

// One row of a weighted choice. The weights of a table add up to the highest roll, 100 in
// start_gesture.
struct Weight {
    int weight;
    int kind;  // Monkey::Kind, as an int so the table stays outside the class
};

}  // namespace

Monkey::Monkey(eng::World& world, Autoplayer& autoplayer, const eng::Registry& registry, std::uint64_t seed,
               long long events, MonkeyLimits limits)
    : world_(world), autoplayer_(autoplayer), registry_(registry), seed_(seed), events_(events),
      limits_(limits), dice_(seed) {
    // The observer captures this monkey and takes the world's one observer slot, so a world should
    // have one monkey at a time and must outlive it.
    world_.lookup_observer = [this](const eng::Behaviour& caller, std::string_view name) { check_lookup(caller, name); };
}

// A lookup after this point would otherwise call into a destroyed monkey.
Monkey::~Monkey() { world_.lookup_observer = nullptr; }

// Anywhere on the screen (a little beyond its edges too), or more often on something that
// can be touched, as a child aims for what it sees.
eng::Vec2 Monkey::somewhere() {
    const eng::Vec2 size = world_.screen_size();
    // Rolls 0 to 5 out of 0 to 9 aim at an object. The rest, and a scene with nothing touchable,
    // fall through to the free point at the end.
    if (dice_.range(0, 9) < 6) {
        std::vector<const eng::Object*> touchable;
        for (auto& o : world_.objects())
            if (!o->destroyed() && o->active_in_hierarchy() && o->collider()) touchable.push_back(o.get());
        if (!touchable.empty()) {
            // Both ends of the range can come up, hence size - 1; the empty check above keeps the
            // upper end from being -1.
            const eng::Object& o = *touchable[static_cast<std::size_t>(dice_.range(0, static_cast<int>(touchable.size()) - 1))];
            const eng::Vec2 at = world_.world_to_screen(o.position().xy());
            // Up to 20 off the object's position on each axis, so near misses are tried as well as
            // hits.
            return {at.x + dice_.range(-20.0f, 20.0f), at.y + dice_.range(-20.0f, 20.0f)};
        }
    }
    // From 5 percent before one edge to 5 percent past the other, on each axis.
    return {dice_.range(-0.05f, 1.05f) * size.x, dice_.range(-0.05f, 1.05f) * size.y};
}

void Monkey::start_gesture() {
    static constexpr Weight kKinds[] = {
        {35, static_cast<int>(Kind::tap)}, {30, static_cast<int>(Kind::drag)}, {10, static_cast<int>(Kind::long_press)},
        {17, static_cast<int>(Kind::sweep)}, {8, static_cast<int>(Kind::back)},
    };
    // Each row that does not match takes its weight off the roll. A roll of 70 becomes 35 after
    // tap and 5 after drag, which is within long_press's 10.
    int roll = dice_.range(1, 100);
    Kind kind = Kind::tap;
    for (const Weight& w : kKinds) {
        if (roll <= w.weight) {
            kind = static_cast<Kind>(w.kind);
            break;
        }
        roll -= w.weight;
    }
    const eng::Vec2 size = world_.screen_size();
    Gesture g;
    g.kind = kind;
    // Rolled for every kind, even though sweep replaces the point and Back ignores it. Drawing
    // from the dice in another order or number changes everything that follows for a given seed.
    g.from = somewhere();
    switch (kind) {
        case Kind::tap: g.frames = 2, g.to = g.from; break;
        case Kind::drag: g.frames = dice_.range(4, 24), g.to = somewhere(); break;
        case Kind::long_press: g.frames = dice_.range(30, 60), g.to = g.from; break;
        case Kind::sweep:  // edge to edge in a flick
            g.frames = dice_.range(3, 8);
            // Starts 2 percent outside the left or right edge, and the end mirrors it: on a screen
            // 1000 wide, -20 runs to 1020 or the other way round.
            g.from = {dice_.range(0, 1) ? -0.02f * size.x : 1.02f * size.x, dice_.range(0.0f, size.y)};
            g.to = {size.x - g.from.x, dice_.range(0.0f, size.y)};
            break;
        case Kind::back: g.frames = 1; break;
        case Kind::none: break;
    }
    gesture_ = g;
    // Counted at the start of the gesture, which is why done() also waits for the gesture to end.
    ++sent_;
}

void Monkey::step_gesture() {
    Gesture& g = gesture_;
    // A drag of 4 frames presses on frame 0, moves on frames 1 and 2 to 1/3 and 2/3 of the way,
    // and releases at the end point on frame 3. Back has one frame, which is both first and last.
    const bool first = g.frame == 0, last = g.frame + 1 >= g.frames;
    if (g.kind == Kind::back) {
        world_.back_key();
    } else {
        if (first) world_.pointer_down(g.from);
        if (!first && !last) {
            const float t = static_cast<float>(g.frame) / static_cast<float>(g.frames - 1);
            world_.pointer_move(g.from + (g.to - g.from) * t);
        }
        if (last) world_.pointer_up(g.to);
    }
    if (last) g.kind = Kind::none;
    else ++g.frame;
}

void Monkey::before_frame() {
    // A gesture runs through to its release before anyone else gets a turn, so the autoplayer does
    // not start with the monkey's pointer still down.
    if (gesture_.kind != Kind::none) return step_gesture();
    if (autoplay_left_ > 0) {
        --autoplay_left_;
        autoplayer_.before_frame();
        return;
    }
    // The autoplayer finishes what its finger is doing before the monkey takes over.
    if (!autoplayer_.idle()) return autoplayer_.before_frame();
    if (sent_ >= events_) return;
    // Both counts are rolled together and the autoplay check above comes first, so the
    // autoplayer's frames are used up before the first gesture of this burst.
    if (burst_left_ == 0) {
        burst_left_ = dice_.range(20, 80);
        autoplay_left_ = dice_.range(30, 400);  // after this burst: half a second to a few seconds
        return;
    }
    if (gap_ > 0) {
        --gap_;
        return;
    }
    start_gesture();
    --burst_left_;
    gap_ = dice_.range(0, 3);
    // The first step belongs to this same frame, so a Back press is already over on return.
    step_gesture();
}

void Monkey::check_lookup(const eng::Behaviour& caller, std::string_view name) {
    const eng::BehaviourType* type = registry_.type_of(caller);
    if (!type) return;  // the engine's own helpers are not placed by scenes
    if (type->may_look_up(caller, name)) return;
    bad_lookups_.push_back(type->name + " looked up \"" + std::string(name) + "\", which its registry entry does not list");
}

void Monkey::fail(const std::string& what) {
    if (!finding_.empty()) return;
    // Without events of its own it checks a replay's run.
    const std::string who = events_ ? "monkey: seed " + std::to_string(seed_) + ", event " + std::to_string(sent_)
                                    : "replay: seed " + std::to_string(seed_);
    finding_ = who + ", scene " + std::to_string(world_.scene_index()) + ": " + what;
}

bool Monkey::after_frame() {
    ++frames_;
    scenes_seen_.insert(world_.scene_index());
    const GameManager& g = GameManager::Instance();
    if (colour_flags_set(g, Vehicle::train) > 1) fail("more than one train colour flag is set");
    if (colour_flags_set(g, Vehicle::bogie) > 1) fail("more than one bogie colour flag is set");
    if (g.pick < 0 || g.pick > kMostPick) fail("pick is " + std::to_string(g.pick));
    if (g.pick_parts < 0 || g.pick_parts > kMostPickParts) fail("pick_parts is " + std::to_string(g.pick_parts));
    if (!bad_lookups_.empty()) fail(bad_lookups_.front());

    std::size_t objects = 0, particles = 0;
    for (auto& o : world_.objects()) {
        objects += !o->destroyed();
        if (o->particles()) particles += o->particles()->alive.size();
    }
    const std::size_t tweens = world_.tweens().active_count();
    most_objects_ = std::max(most_objects_, objects);
    most_tweens_ = std::max(most_tweens_, tweens);
    if (objects > limits_.objects) fail(std::to_string(objects) + " objects");
    if (tweens > limits_.tweens) fail(std::to_string(tweens) + " running tweens");
    if (world_.timers().pending() > limits_.timers) fail(std::to_string(world_.timers().pending()) + " timers waiting");
    if (particles > limits_.particles) fail(std::to_string(particles) + " live particles");
    return finding_.empty();
}

std::string Monkey::summary() const {
    std::string scenes;
    // The set lists each scene once in ascending order; negative indexes are recorded but not
    // printed.
    for (int s : scenes_seen_)
        if (s >= 0) scenes += (scenes.empty() ? "" : " ") + std::to_string(s);
    return "monkey: seed " + std::to_string(seed_) + ", " + std::to_string(sent_) + " events in " +
           std::to_string(frames_) + " frames, scenes " + scenes + ", at most " + std::to_string(most_objects_) +
           " objects and " + std::to_string(most_tweens_) + " tweens, " + (finding_.empty() ? "0 findings" : "1 finding");
}

}  // namespace game
