#include "levels/train_delivery.h"

#include <string>

#include "ads/mob_ads_network.h"
#include "feedback/celebration.h"
#include "feedback/feedback.h"
#include "levels/age_fit.h"
#include "levels/drag.h"
#include "levels/model_outline.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/offstage.h"
#include "platform/core/world.h"
#include "state/colours.h"
#include "state/game_manager.h"
#include "state/scene_list.h"

using eng::Ease;
using eng::Object;

namespace {

constexpr int kPieces = 3;  // of the chosen colour: delivering all three ends the level

struct Drop {
    const char* piece;
    float x, y, delay;
    const char* completion;
};
// Where each piece lands when the overlay has gone; the last to land starts the camera pan.
const Drop kDrops[] = {
    {"green1", -1.9f, 1.46f, 0.2f, nullptr},  {"green2", -1.9f, 0.18f, 0.4f, nullptr},
    {"green3", -0.7f, -0.78f, 0.6f, nullptr}, {"yellow1", 2.88f, 1.46f, 0.2f, nullptr},
    {"yellow2", 2.88f, 0.18f, 0.4f, nullptr}, {"yellow3", 2.8f, -1.3f, 0.6f, nullptr},
    {"red1", 7.28f, 1.46f, 0.2f, nullptr},    {"red2", 7.4f, 0.18f, 0.4f, nullptr},
    {"red3", 7.0f, -0.76f, 0.6f, nullptr},    {"black1", 11.93f, 1.46f, 0.2f, nullptr},
    {"black2", 11.89f, 0.18f, 0.4f, nullptr}, {"black3", 10.5f, -1.27f, 0.6f, "cam"},
};

constexpr float kPanRight = 9.57f, kPanBack = 0.48f;

// By the train's colour: which group the child delivers, which are dimmed, where the camera
// settles (none: it stays where the pan back left it).
struct Choice {
    Colour colour;
    const char* dimmed[3];
    bool moves_camera;
    float camera_x;
};
const Choice kChoices[] = {
    {Colour::yellow, {"black", "green", "red"}, true, 3.08f},
    {Colour::green, {"black", "yellow", "red"}, false, 0},
    {Colour::black, {"green", "yellow", "red"}, true, 9.57f},
    {Colour::red, {"green", "yellow", "black"}, true, 7.33f},
};

}  // namespace

std::span<const eng::Method> scene1_train::methods() const {
    static const eng::Method table[] = {
        eng::method<&scene1_train::cam>("cam"),
        eng::method<&scene1_train::re_cam>("re_cam"),
        eng::method<&scene1_train::drag_parts>("drag_parts"),
        eng::method<&scene1_train::show>("show"),
        eng::method<&scene1_train::track>("track"),
        eng::method<&scene1_train::next>("next"),
    };
    return table;
}

void scene1_train::on_first_frame() {
    world().keep_room_for<s1_drag>(kPieces);  // the chosen colour's pieces become draggable
    check_all = false;
    eng::offstage::wait(find("next"));  // until the level is done: out of play on every screen
    overlay.open();
    fit_belt_to_age(scenes::train_delivery);
    object().add<DropZoneMark>();
}

void scene1_train::on_every_frame() {
    // A younger child delivers fewer of the three (levels/age_fit.cpp); two rides may end in
    // one frame, so "at least" (with all three, exactly three).
    const int to_deliver = age_fit(world(), scenes::train_delivery).placements;
    if (Object* delivered = find("delivered"); delivered && delivered->child_count() >= to_deliver && !check_all) {
        eng::offstage::enter(world(), find("next"), eng::offstage::Edge::below);
        world().tweens().move(find("next"), {.x = 3.39f, .y = -1.98f}).time(1).ease(Ease::easeInOutElastic).local()
            .then(&object(), "track");
        celebrate_level_end(*this);
        check_all = true;
    }
    overlay.every_frame(world(), [this] {
        if (MobAdsNetwork* ads = ads_manager()) ads->HideBanner();
        drop_cargo();
    });
}

void scene1_train::drop_cargo() {
    play_cue(world(), Cue::arriving);
    for (const Drop& d : kDrops) {
        auto move = world().tweens().move(find(d.piece), {.x = d.x, .y = d.y}).time(1).delay(d.delay)
                        .ease(Ease::easeInOutBounce);
        if (d.completion) move.then(&object(), d.completion);
    }
}

void scene1_train::move_camera(float x, float seconds, const char* completion) {
    auto move = world().tweens().move(world().main_camera(), {.x = x, .y = 0}).time(seconds).ease(Ease::linear);
    if (completion) move.then(&object(), completion);
}

void scene1_train::cam() { move_camera(kPanRight, 2, "re_cam"); }

void scene1_train::re_cam() { move_camera(kPanBack, 2, "drag_parts"); }

void scene1_train::drag_parts() {
    const GameManager& game = GameManager::Instance();
    for (const Choice& c : kChoices) {
        if (!(game.*colour_flag(Vehicle::train, c.colour))) continue;
        for (int i = 1; i <= kPieces; ++i) {
            Object* piece = find(colour_flags(c.colour).name + std::to_string(i));
            if (!piece) continue;
            piece->add<s1_drag>();
            world().tweens().scale(piece, {.x = 0.95f, .y = 1.1f}).time(1).ease(Ease::easeOutElastic)
                .loop(eng::Loop::ping_pong);
        }
        for (const char* group : c.dimmed)
            for (int i = 1; i <= kPieces; ++i)
                if (Object* piece = find(group + std::to_string(i)); piece && piece->sprite())
                    piece->sprite()->tint = eng::Color::white(0.5f);
        if (c.moves_camera) move_camera(c.camera_x, 1.5f, nullptr);
    }
    // The train path starts here: the first pieces a child may move get a "Let's play!".
    play_cue(world(), Cue::lets_play);
}

void scene1_train::next() { world().load_scene(scenes::train_fix); }
