#include "levels/train_fix.h"

#include "ads/mob_ads_network.h"
#include "levels/drag.h"
#include "platform/core/world.h"
#include "state/game_manager.h"
#include "state/scene_list.h"

using eng::Object;

namespace {

// One column per colour (yellow, green, black, red); rows in the order they are dressed.
// A null frame leaves the scene's own frame (the yellow train's common parts).
const Dressing kDressing[] = {
    {"part2", {"yellow_1", "green_1", "black_1", "red_1"}},
    {"part5", {"yellow_2", "green_2", "black_2", "red_2"}},
    {"part6", {"yellow_3", "green_3", "black_3", "red_3"}},
    {"part7", {"yellow_4", "green_4", "black_4", "red_4"}},
    {"part9", {"yellow_5", "green_5", "black_5", "red_5"}},
    {"part10", {"yellow_6", "green_6", "black_6", "red_6"}},
    {"part12", {"yellow_7", "green_7", "black_7", "red_7"}},
    {"part13", {"yellow_8", "green_8", "black_8", "red_8"}},
    {"part2a", {"yellow_1", "green_1", "black_1", "red_1"}},
    {"part5a", {"yellow_2", "green_2", "black_2", "red_2"}},
    {"part6a", {"yellow_3", "green_3", "black_3", "red_3"}},
    {"part7a", {"yellow_4", "green_4", "black_4", "red_4"}},
    {"part9a", {"yellow_5", "green_5", "black_5", "red_5"}},
    {"part10a", {"yellow_6", "green_6", "black_6", "red_6"}},
    {"part12a", {"yellow_7", "green_7", "black_7", "red_7"}},
    {"part13a", {"yellow_8", "green_8", "black_8", "red_8"}},
    {"common1", {nullptr, "common4", "common4", "common4"}},
    {"common2", {nullptr, "common4", "common4", "common4"}},
    {"common3", {nullptr, "common2", "common2", "common2"}},
    {"common4", {nullptr, "common3", "common3", "common3"}},
    {"common5", {nullptr, "red7", "red7", "red7"}},
    {"common1a", {nullptr, "common4", "common4", "common4"}},
    {"common2a", {nullptr, "common4", "common4", "common4"}},
    {"common3a", {nullptr, "common2", "common2", "common2"}},
    {"common4a", {nullptr, "common3", "common3", "common3"}},
    {"common5a", {nullptr, "red7", "red7", "red7"}},
};

const TrayLevelVariant kTrainFix{&GameManager::pick_parts, [](Object& p) { p.add<s4_drag>(); },
                                 [](eng::World& w) { w.keep_room_for<s4_drag>(1); },
                                 Vehicle::train, kDressing, "end here with next..", -2.62f,
                                 scenes::engine_fix, true, scenes::train_fix};

}  // namespace

scene4_trainfix::scene4_trainfix() : TrayLevel(kTrainFix) {}

void scene4_trainfix::on_first_frame() {
    set_up();
    // This level shows the banner before it marks the overlay as running.
    overlay.show_root();
    overlay.show_banner();
    overlay.start();
    overlay.reset_bar();
    dress_and_load_first_part();
}

void scene4_trainfix::on_every_frame() {
    TrayLevel::on_every_frame();
    overlay.every_frame(world(), [this] {
        if (MobAdsNetwork* ads = ads_manager()) ads->HideBanner();
        bring_first_part();
    });
}
