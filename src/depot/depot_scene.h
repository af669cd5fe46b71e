// The depot: the engine shed where every engine and wagon the child has finished stands in
// its colours, newest first, two tracks high, stall after stall. A drag slides the shed
// along; a tap on a train makes it toot and bob. Coming from the finale, the newest pair
// drives in and parks. An empty shed shows a faded pair and the way to Play. Home and Back
// go to the menu.
#pragma once

#include <span>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/behaviour.h"

class depot_scene : public eng::Behaviour {
public:
    void on_first_frame() override;
    void on_every_frame() override;
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    std::span<const eng::Method> methods() const override;

    int shown() const { return shown_; }

    // The shed's plan, from the scene that lays it out: stalls this wide, the first one's
    // centre here; two builds to a stall.
    float stall = 0;
    float first_stall_x = 0;

private:
    void show_builds();
    void drive_in(eng::Object& pair);
    void parked(eng::Object* pair);
    void toot(eng::Object& pair);
    void settle(eng::Object* pair);
    void home();
    void play();

    float scroll_min() const;
    float pointer_x() const;
    eng::Object* pair_at(eng::Vec2 world_point) const;

    int shown_ = 0;
    std::vector<float> rest_y_;  // by build, 1 the newest: the height its rail gives it in the scene
    bool leaving_ = false;
    // The drag: where the finger and the shed were when it went down, whether it has gone
    // far enough to be a drag rather than a tap, and how fast the shed went last.
    float down_x_ = 0, shed_at_down_ = 0, last_x_ = 0, velocity_ = 0;
    bool dragged_ = false;
};
