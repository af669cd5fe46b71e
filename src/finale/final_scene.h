// The finale: the child's train and its three wagons drive off, the camera travels with them
// and on past them to the station, and the home, replay and rate buttons fly in. One chain
// of tweens from the first frame, each step naming the next as its completion. The pair is
// kept in the depot, which a fourth button opens.
#pragma once

#include <span>

#include "platform/core/behaviour.h"

class final_scene : public eng::Behaviour {
public:
    void on_first_frame() override;
    std::span<const eng::Method> methods() const override;

private:
    void cam_move();
    void cam_again();
    void shw_btns();
    void scale_btns();
    void home();
    void replay();
    void rate();
    void depot();

    void set_frames();
    void keep_in_depot();
    void say_what_was_built();
};
