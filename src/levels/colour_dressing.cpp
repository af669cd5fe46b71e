/*
 * Swaps sprite frames to match the colour flags in GameManager. Both flag arrays and
 * Dressing::frame share one index order, so reordering one means reordering all.
 */
#include "levels/colour_dressing.h"

#include "platform/core/components.h"
#include "platform/core/world.h"
#include "state/game_manager.h"

void dress_in_colour(eng::World& world, Model model, std::span<const Dressing> rows) {
    const GameManager& g = GameManager::Instance();
    const bool train[4] = {g.yellow, g.green, g.black, g.red};
    const bool bogie[4] = {g.yellow_bogie, g.green_bogie, g.black_bogie, g.red_bogie};
    const bool* flags = model == Model::train ? train : bogie;
    for (int colour = 0; colour < 4; ++colour) {
        // With two flags set, the later colour overwrites the earlier wherever both name a frame.
        if (!flags[colour]) continue;
        for (const Dressing& d : rows)
            if (eng::Object* o = world.find(d.object); o && o->sprite() && d.frame[colour])
                o->sprite()->set_frame(d.frame[colour]);
    }
}
