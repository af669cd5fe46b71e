#include "state/colour_dressing.h"

#include "platform/core/components.h"
#include "platform/core/world.h"

void dress_in_colour(eng::World& world, Vehicle whose, std::span<const Dressing> rows) {
    const GameManager& g = GameManager::Instance();
    for (int colour = 0; colour < kColourCount; ++colour) {
        if (!(g.*colour_flag(whose, kColourFlags[colour].colour))) continue;
        for (const Dressing& d : rows)
            if (eng::Object* o = world.find(d.object); o && o->sprite() && d.frame[colour])
                o->sprite()->set_frame(d.frame[colour]);
    }
}
