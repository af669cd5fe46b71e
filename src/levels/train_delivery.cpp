#include "levels/train_delivery.h"

#include <iterator>
#include <string>

#include "ads/mob_ads_network.h"
#include "feedback/celebration.h"
#include "feedback/feedback.h"
#include "levels/age_fit.h"
#include "levels/drag.h"
#include "levels/model_outline.h"
#include "levels/next_button.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "state/colours.h"
#include "state/game_manager.h"
#include "state/scene_list.h"

using eng::Ease;
using eng::Object;

namespace {

// The cargo groups in the order they drop; each group's pieces are named group + 1, 2, 3.
// The scene places every piece where it rests on its rack; the level lifts it out of sight
// at the load and drops it there when the overlay has gone.
const char* const kGroups[] = {"green", "yellow", "red", "black"};
constexpr float kDropHeight = 6.5f;   // out of sight above the view, even at 5:4
constexpr float kDropStagger = 0.2f;  // each piece lands this long after the one above it

constexpr float kPanRight = 9.57f;
constexpr float kNextY = -1.98f;  // "next" rises to here, on its own line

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
    hold_back_next(*this);
    overlay.open();
    fit_belt_to_age(scenes::train_delivery);
    object().add<DropZoneMark>();
    lift_cargo();
    if (const Object* camera = world().main_camera()) pan_back_x_ = camera->local_position().x;
}

void scene1_train::lift_cargo() {
    static_assert(std::size(kGroups) == kGroupCount);
    for (int g = 0; g < kGroupCount; ++g)
        for (int i = 1; i <= kPieces; ++i)
            if (Object* piece = find(kGroups[g] + std::to_string(i))) {
                const eng::Vec3 rest = piece->local_position();
                rests_[g][i - 1] = {rest.x, rest.y};
                piece->set_local_position({rest.x, rest.y + kDropHeight, rest.z});
            }
}

void scene1_train::on_every_frame() {
    // A younger child delivers fewer of the three (levels/age_fit.cpp); two rides may end in
    // one frame, so "at least" (with all three, exactly three).
    const int to_deliver = age_fit(world(), scenes::train_delivery).placements;
    if (Object* delivered = find("delivered"); delivered && delivered->child_count() >= to_deliver && !check_all) {
        bring_in_next(*this, kNextY, Ease::easeInOutElastic)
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
    // The last to land starts the camera pan.
    for (int g = 0; g < kGroupCount; ++g)
        for (int i = 1; i <= kPieces; ++i) {
            const eng::Vec2 rest = rests_[g][i - 1];
            auto move = world().tweens().move(find(kGroups[g] + std::to_string(i)), {.x = rest.x, .y = rest.y}).time(1)
                            .delay(kDropStagger * i).ease(Ease::easeInOutBounce);
            if (g == kGroupCount - 1 && i == kPieces) move.then(&object(), "cam");
        }
}

void scene1_train::move_camera(float x, float seconds, const char* completion) {
    auto move = world().tweens().move(world().main_camera(), {.x = x, .y = 0}).time(seconds).ease(Ease::linear);
    if (completion) move.then(&object(), completion);
}

void scene1_train::cam() { move_camera(kPanRight, 2, "re_cam"); }

void scene1_train::re_cam() { move_camera(pan_back_x_, 2, "drag_parts"); }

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
