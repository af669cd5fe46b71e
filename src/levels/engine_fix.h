// The engine fix level: the parts slide one by one to the offer spot while the engine's gears
// turn and its track runs; the child drags each onto its place on the engine. The first part
// comes alone; each round after it sends the second part with the next one.
// Scene 8 (content/scenes/8.json, written by content/scenes/src/scene8_engine_fix.py); the controller keeps
// the type name its scene file binds, scene5_enginefix.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

class scene5_enginefix : public eng::Behaviour {
public:
    // The parts in the order they go in, as the scene lists them.
    std::vector<std::string> parts;

    void on_first_frame() override;
    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

    void next_item();

private:
    void drag_parts();
    void drag_again();
    void next();

    eng::Object* find_part(int i) const;  // nullptr past the last
    // The part also sent in after a placement, by the step counter's value: the one after
    // the next in the order, from 1 on; none once the order has run out.
    eng::Object* next_part(int n) const;
    void send_to_offer_spot(eng::Object* part, const char* completion);
    void run_engine();
    void stop_engine();
    void stop_track();

    bool all = false;
};
