#include "levels/bogie_build.h"

#include "levels/drag.h"
#include "platform/core/world.h"
#include "state/game_manager.h"
#include "state/scene_list.h"

namespace {

// One column per colour (yellow, green, black, red); rows in the order they are dressed.
// The body, the roof and the four doors; every other part looks the same in every colour.
const Dressing kDressing[] = {
    {"part2", {"yellow", "green", "black", "red"}},
    {"part3", {"yellow_top", "green_top", "black_top", "red_top"}},
    {"part8", {"yellow_door", "green_door", "black_door", "red_door"}},
    {"part9", {"yellow_door", "green_door", "black_door", "red_door"}},
    {"part10", {"yellow_door", "green_door", "black_door", "red_door"}},
    {"part11", {"yellow_door", "green_door", "black_door", "red_door"}},
    {"part2a", {"yellow", "green", "black", "red"}},
    {"part3a", {"yellow_top", "green_top", "black_top", "red_top"}},
    {"part8a", {"yellow_door", "green_door", "black_door", "red_door"}},
    {"part9a", {"yellow_door", "green_door", "black_door", "red_door"}},
    {"part10a", {"yellow_door", "green_door", "black_door", "red_door"}},
    {"part11a", {"yellow_door", "green_door", "black_door", "red_door"}},
};

const TrayLevelVariant kBogieBuild{&GameManager::pick, [](eng::Object& p) { p.add<s3_drag>(); },
                                   [](eng::World& w) { w.keep_room_for<s3_drag>(1); },
                                   Vehicle::bogie, kDressing, "end with next", -2.55f,
                                   scenes::finale, false, scenes::bogie_build};

}  // namespace

scene3_bogie::scene3_bogie() : TrayLevel(kBogieBuild) {}

void scene3_bogie::on_first_frame() {
    set_up();
    dress_and_load_first_part();
    bring_first_part();
}
