// The drop behaviour on each cargo piece of the delivery level: when the piece touches
// "touch_track" it is delivered. The conveyor runs, the cogs spin, and the piece rides to the
// delivery point, where the level controller files it under "delivered".
#pragma once

#include <span>

#include "platform/core/behaviour.h"

class CollisionScript : public eng::Behaviour {
public:
    bool Yes = false;  // set in the scene: log the piece's positions every frame

    void on_every_frame() override;
    void on_overlap_began(eng::Object& other) override;
    std::span<const eng::Method> methods() const override;

private:
    void stop_all(eng::Object* abc);
    void deliver(int voices);
};
