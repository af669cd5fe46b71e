// Plays the levels as a child would, for the parents' demo and for our own checks: it waits
// until a part is offered and still on the screen, drags it with the pointer onto its place
// (its slot, or the conveyor straight below it in the delivery levels), and taps "next" once
// it has arrived. On the front end it taps what a child would: OK on the privacy panel, Play,
// the wobbling padlock, the model, and a colour (the one it was given, else one picked with
// its own seeded dice). The rating dialog it answers "Later"; at the finale it goes to the
// depot, taps the train that has just parked there, and goes home. A full-screen advert it closes with its X after a look. It looks at
// the scene but acts only through pointer events at screen points, as a finger would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/moves.h"  // what a finger can do now, read from the scene: what the autoplayer acts on
#include "platform/base/random.h"

namespace game {

class Autoplayer {
public:
    // colour: the colour button to tap, 1 yellow, 2 green, 3 black, 4 red; none: a seeded pick.
    explicit Autoplayer(eng::World& world, std::optional<int> colour = std::nullopt, std::uint64_t seed = 1)
        : world_(world), colour_(colour), dice_(seed) {}
    // Called before each frame; queues this frame's pointer events.
    void before_frame();
    // No finger of the autoplayer is down or about to lift: another hand may take over.
    bool idle() const { return state_ == State::looking; }
    int drags_started() const { return drags_; }
    int taps() const { return taps_; }  // of "next"
    int adverts_closed() const { return adverts_; }

private:
    enum class State { looking, dragging, holding, tapping };
    eng::Object* ready_next_button() const;
    eng::Object* advert_close_button() const;
    eng::Object* front_end_button();
    eng::Object* depot_target();
    void tap(const eng::Object& button);
    bool still(const eng::Object& o);
    void start_drag(eng::Object& part, eng::Object& target);
    void continue_drag();
    eng::Vec2 screen(eng::Vec2 world) const;

    eng::World& world_;
    State state_ = State::looking;
    std::uint32_t watched_ = 0;  // object whose stillness is being watched
    eng::Vec2 watched_at_{};     // where it showed on the screen, in pixels
    int still_frames_ = 0;
    std::uint32_t part_id_ = 0;
    eng::Vec2 from_{}, to_{};
    int step_ = 0, steps_ = 0, hold_ = 0;
    int drags_ = 0, taps_ = 0, adverts_ = 0;
    std::optional<int> colour_;
    eng::Random dice_;
    std::uint32_t picker_ = 0;  // the picker visit whose colour is chosen
    std::uint32_t depot_visit_ = 0;  // the depot visit whose train has been tapped, or not
    bool tooted_ = false;
    int picked_ = 1;
};

}  // namespace game
