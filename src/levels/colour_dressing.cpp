#include "levels/colour_dressing.h"

#include "platform/core/components.h"
#include "platform/core/world.h"
#include "state/game_manager.h"

void dress_in_train_colour(eng::World& world, std::span<const Dressing> rows) {
    const GameManager& game = GameManager::Instance();
    const bool flags[4] = {game.yellow, game.green, game.black, game.red};
    for (int colour = 0; colour < 4; ++colour) {
        if (!flags[colour]) continue;
        for (const Dressing& d : rows)
            if (eng::Object* o = world.find(d.object); o && o->sprite() && d.frame[colour])
                o->sprite()->set_frame(d.frame[colour]);
    }
}
