// A grown-up's gate before anything takes the child out of the app: the link opens only
// after the hold button has been pressed for three seconds without a break. A child who
// taps around closes it or lets go, and nothing opens.
#pragma once

#include <span>
#include <string>

#include "platform/core/behaviour.h"

namespace eng {
class World;
}

class ParentalGate : public eng::Behaviour {
public:
    static constexpr float kHoldSeconds = 3;
    static constexpr int kOrder = 180;
    static constexpr const char* kRootName = "parental_gate";
    static constexpr const char* kHoldName = "parental_gate_hold";
    static constexpr const char* kCloseName = "parental_gate_close";

    // Opens the gate over the scene for `link`; does nothing while a gate is already open.
    static void open(eng::World& world, const std::string& link);

    std::string link;
    float held = 0;  // seconds the hold button has been pressed without a break

    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

private:
    void build();
    void close();
    bool hold_pressed() const;
    void show_progress();
};
