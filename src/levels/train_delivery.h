// The train delivery level: twelve cargo pieces drop onto their racks, the camera pans along
// the line and back, and the pieces of the train's colour pulse until the child has dragged
// each onto the conveyor ("touch_track"), which carries it away to "delivered".
// Scene 4 (content/scenes/4.json, written by content/scenes/src/scene4_train_delivery.py); the controller keeps
// the type name its scene file binds, scene1_train.
#pragma once

#include <span>

#include "levels/delivery.h"
#include "ads/loading_overlay.h"

class scene1_train : public ConveyorLevel {
    bool check_all = false;  // the end sequence has run

public:
    LoadingOverlay overlay;  // isOk, Obj, bar, adCalled, loading, loadingSprite, loadingAdSprite

    void on_first_frame() override;
    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

private:
    void cam();
    void re_cam();
    void drag_parts();
    void next();

    void drop_cargo();
    void move_camera(float x, float seconds, const char* completion);
};
