// What every level plays when its model is finished: the big star burst and the closing sound.
#pragma once

namespace eng {
class World;
}

void celebrate_level_end(eng::World& world);
