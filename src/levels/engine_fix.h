// The engine fix level: seven parts slide one by one to the offer spot while the engine's
// gears turn and its track runs; the child drags each onto its place on the engine.
// Scene 8 (content/scenes/8.json, written by content/scenes/src/scene8_engine_fix.py); the controller keeps
// the type name its scene file binds, scene5_enginefix.
#pragma once

#include <span>

#include "platform/core/behaviour.h"

class scene5_enginefix : public eng::Behaviour {
public:
    void on_first_frame() override;
    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

    void next_item();

private:
    void drag_parts();
    void drag_again();
    void next();

    void send_to_offer_spot(const char* part, const char* completion);
    void run_engine();
    void stop_engine();
    void stop_track();

    bool all = false;
};
