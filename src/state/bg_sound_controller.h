// Keeps the first background-music object of the run alive across every scene load; copies
// that a later load of the menu scene brings along remove themselves at once.
#pragma once

#include "platform/core/behaviour.h"

class BgSoundController : public eng::Behaviour {
public:
    static BgSoundController* Instance() { return instance; }

    void on_created() override;
    void on_destroyed() override;

private:
    static BgSoundController* instance;
};
