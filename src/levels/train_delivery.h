// The train delivery level: twelve cargo pieces drop onto their racks, the camera pans along
// the line and back, and the pieces of the train's colour pulse until the child has dragged
// each onto the conveyor ("touch_track"), which carries it away to "delivered".
// Scene 4 (content/scenes/4.json, written by content/scenes/src/scene4_train_delivery.py); the controller keeps
// the type name its scene file binds, scene1_train.
#pragma once

#include <span>

#include "ads/loading_overlay.h"
#include "levels/delivery.h"
#include "platform/base/math.h"

class scene1_train : public ConveyorLevel {
    static constexpr int kGroupCount = 4;  // cargo of four colours...
    static constexpr int kPieces = 3;      // ...three of each: delivering the chosen three ends the level
    bool check_all = false;  // the end sequence has run
    eng::Vec2 rests_[kGroupCount][kPieces]{};  // where each piece rests on its rack, as the scene places it
    float pan_back_x_ = 0;                     // the camera's place in the scene: the pan comes back to it

public:
    LoadingOverlay overlay;  // the cargo drops when it has gone

    void on_first_frame() override;
    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

private:
    void cam();
    void re_cam();
    void drag_parts();
    void next();

    void lift_cargo();
    void drop_cargo();
    void move_camera(float x, float seconds, const char* completion);
};
