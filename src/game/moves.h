// What a finger can do on the screen now, read from the scene as a child would see it: the
// part that may be moved and where it goes, the button that would react. The autoplayer acts
// on it; the hint guide shows it.
#pragma once

#include "platform/base/math.h"

namespace eng {
class Object;
class World;
}  // namespace eng

namespace game {

// A part the child may move now: it carries a drag behaviour, can be touched and shows.
eng::Object* offered_part(const eng::World& world);
// Where the part goes: its slot in the build levels, the track in the delivery levels (while
// the track still takes deliveries).
eng::Object* drop_target(const eng::World& world, const eng::Object& part);
// The world point the part's grabbed point is carried to: the slot itself, or the point of
// the track straight below the part, kept on the screen as a finger must stay.
eng::Vec2 drop_point(const eng::World& world, const eng::Object& part, const eng::Object& target);
// A button a finger can tap now: it reacts, shows, and nothing lies over the point of it
// the finger would touch (a loading overlay, a panel), which must be on the screen.
bool ready_to_tap(const eng::World& world, const eng::Object& button);
// The point of a button a finger touches.
eng::Vec2 tap_point(const eng::Object& button);
// An overlay, advert or dialog lies over this world point (its sorting band is 100 and up).
bool covered(const eng::World& world, eng::Vec2 at);

}  // namespace game
