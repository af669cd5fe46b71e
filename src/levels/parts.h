// The parts level: forty wagon parts in four colours and two common ones pop into their
// cabinet, the camera sweeps right and back, and the parts of the wagon's colour and the
// common two pulse until the child has dragged each onto the conveyor ("touch_track"). After
// eight the camera moves on; after twelve the level ends and asks for the rating prompt.
// Scene 5 (content/scenes/5.json, written by content/scenes/src/scene5_parts.py); the controller keeps
// the type name its scene file binds, scene2_parts.
#pragma once

#include <span>

#include "levels/delivery.h"

class scene2_parts : public ConveyorLevel {
    bool check_first = false;  // the camera pan after eight deliveries has been started
    bool check_sec = false;    // the level's finish has been started

public:
    void on_first_frame() override;
    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

private:
    void cam();
    void drag_items();
    void next();

    void move_camera(float x, float delay, const char* completion);
    void make_draggable(eng::Object* item);
};
