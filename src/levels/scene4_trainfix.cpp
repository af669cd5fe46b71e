#include "levels/scene4_trainfix.h"

#include "ads/mob_ads_network.h"
#include "levels/colour_dressing.h"
#include "levels/drag.h"
#include "platform/core/components.h"
#include "platform/base/log.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "state/game_manager.h"
#include "state/scene_list.h"

using eng::Ease;
using eng::Object;

namespace {

constexpr int kPartCount = 18;
constexpr float kTrayInX = 0, kTrayOutX = 8.26f, kTrayY = -1.02f;
constexpr eng::Vec3 kOnTray{8.26f, 1.05f, 0};

// The part brought in for each value of the step counter.
const char* const kOrder[kPartCount] = {"part1",  "part2",  "part3",   "part4",   "part5",   "part6",
                                        "part7",  "part8",  "part9",   "part10",  "part11",  "part12",
                                        "part13", "common1", "common2", "common3", "common4", "common5"};
const char* part_for(int n) { return n >= 0 && n < kPartCount ? kOrder[n] : nullptr; }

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

}  // namespace

std::span<const eng::Method> scene4_trainfix::methods() const {
    static const eng::Method table[] = {
        eng::method<&scene4_trainfix::go_back>("go_back"),
        eng::method<&scene4_trainfix::drag_parts>("drag_parts"),
        eng::method<&scene4_trainfix::pick1>("pick1"),
        eng::method<&scene4_trainfix::drag_again>("drag_again"),
        eng::method<&scene4_trainfix::next>("next"),
    };
    return table;
}

void scene4_trainfix::on_first_frame() {
    GameManager::Instance().pick_parts = 0;
    check_all = false;
    // This level shows the banner before it marks the overlay as running.
    overlay.show_root();
    overlay.show_banner();
    overlay.start();
    overlay.reset_bar();
    dress_in_train_colour(world(), kDressing);
    load_onto_tray("part1");
}

void scene4_trainfix::load_onto_tray(const char* part) {
    Object* p = find(part);
    if (!p) return;
    p->set_local_position(kOnTray);
    p->set_parent(find("pick"), true);
}

void scene4_trainfix::slide_tray(float x, float delay, const char* completion) {
    world().tweens().move(find("pick"), {.x = x, .y = kTrayY}).time(1).delay(delay).ease(Ease::linear).local()
        .then(&object(), completion);
}

void scene4_trainfix::on_every_frame() {
    if (Object* placed = find("new"); placed && placed->child_count() == kPartCount && !check_all) {
        eng::log().debug("end here with next..");
        world().tweens().move(find("next"), {.x = 4.16f, .y = -2.62f}).time(1).ease(Ease::linear).local();
        if (Object* stars = find("wakeup_stars"); stars && stars->particles()) stars->particles()->play(*stars);
        if (Object* end = find("end_scene"); end && end->audio()) end->audio()->play(*end);
        check_all = true;
    }
    overlay.every_frame(world(), [this] {
        if (MobAdsNetwork* ads = ads_manager()) ads->HideBanner();
        slide_tray(kTrayInX, 0, "drag_parts");
    });
}

void scene4_trainfix::drag_parts() {
    if (Object* p = find("part1")) p->add<s4_drag>();
}

void scene4_trainfix::go_back() { slide_tray(kTrayOutX, 0.2f, "pick1"); }

void scene4_trainfix::pick1() {
    const int n = GameManager::Instance().pick_parts;
    if (n < 1 || n > kPartCount - 1) return;
    load_onto_tray(part_for(n));
    slide_tray(kTrayInX, 0, "drag_again");
}

void scene4_trainfix::drag_again() {
    const int n = GameManager::Instance().pick_parts;
    if (n < 1 || n > kPartCount - 1) return;
    if (Object* p = find(part_for(n))) p->add<s4_drag>();
}

void scene4_trainfix::next() { world().load_scene(scenes::engine_fix); }
