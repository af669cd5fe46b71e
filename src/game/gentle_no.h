// A gentle "no": a tap on something that cannot act now (a locked train or wagon, a faded or
// wrong-colour piece, a part still on its way, a button that waits) gives the thing a short
// shake, as a head shakes, and a soft low "boop-boop": an answer to every touch, never a
// buzzer and never the sound of success. The shake moves only the picture, so what the
// level moves and what a finger touches stay where they are.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"

namespace eng {
class Object;
}

namespace game {

class GentleNo : public eng::Behaviour {
public:
    // Puts one into the scene just loaded.
    static void attach(eng::World& world);
    // Whether a tap on this object does nothing now.
    static bool cannot_act(const eng::Object& o);

    void on_first_frame() override;
    void on_every_frame() override;

private:
    void shake(float t);

    std::uint64_t touches_seen_ = 0;
    std::uint32_t shaking_ = 0;  // the object whose picture shakes; 0: none
    float shaken_ = 0;           // seconds into its shake
};

}  // namespace game
