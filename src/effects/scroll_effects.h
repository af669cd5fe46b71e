// Steady motion: ScrollScript moves its object along its own axes; bgScrollling scrolls
// its own sprite's picture by the clock and starts two particle systems.
#pragma once

#include "platform/core/behaviour.h"
#include <string>

#include "platform/base/math.h"

class ScrollScript : public eng::Behaviour {
public:
    void on_every_frame() override;

    eng::Vec2 speed{3, 0};       // world units per second, per axis
    eng::Vec2 direction{-1, 0};
};

class bgScrollling : public eng::Behaviour {
public:
    void on_first_frame() override;
    void on_every_frame() override;
    void on_disabled() override;
    void on_destroyed() override;

    float speed = 0;  // texture widths per second

private:
    void restore();
    eng::Vec2 savedOffset{};
};

// Values a scene may set that nothing reads; kept so the scenes that carry them still load.
class SlideEffect : public eng::Behaviour {
public:
    static bool isSlideEffectDone;
    float angle = 0, time = 0, speed = 0;
    std::string axis;
};

class TimeHandler : public eng::Behaviour {
public:
    float f_Seconds = 50, f_Munites = 0, f_Miliseconds = 0;
};
