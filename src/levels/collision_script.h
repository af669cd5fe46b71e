// The drop behaviour on each cargo piece of the train delivery level (levels/delivery.h),
// with a debug flag that writes the piece's positions every frame.
#pragma once

#include "levels/delivery.h"

class CollisionScript : public Delivery {
public:
    CollisionScript();

    bool Yes = false;  // set in the scene: log the piece's positions every frame

    void on_every_frame() override;
};

// The drop behaviour on each of the parts level's forty-two items.
class s2_collision : public Delivery {
public:
    s2_collision();
};
