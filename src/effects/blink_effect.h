// Makes a sprite flicker: hidden for a random span of up to a second, shown for another,
// for as long as the object lives.
#pragma once

#include "platform/core/behaviour.h"

class BlinkEffect : public eng::Behaviour {
public:
    void on_first_frame() override;

private:
    void hide_then_wait();
    void show_then_wait();
    float time = 0;  // length of the current wait
};
