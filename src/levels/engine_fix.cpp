#include "levels/engine_fix.h"

#include <optional>
#include <string>

#include "feedback/celebration.h"
#include "feedback/feedback.h"
#include "levels/age_fit.h"
#include "levels/drag.h"
#include "levels/model_outline.h"
#include "levels/next_button.h"
#include "platform/core/components.h"
#include "platform/base/log.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "state/colour_dressing.h"
#include "state/colours.h"
#include "state/game_manager.h"
#include "state/scene_list.h"

using eng::Ease;
using eng::Object;

namespace {

// One column per colour; rows in the order the objects are dressed.
const Dressing kDressing[] = {
    {"common", {"yellow1", "green1", "black1", "red1"}},
    {"part1", {"yellow4", "green4", "black4", "red4"}},
    {"part2", {"yellow5", "green5", "black5", "red5"}},
    {"part3", {"yellow3", "green3", "black3", "red3"}},
    {"part4", {"yellow2", "green2", "black2", "red2"}},
    {"part1a", {"yellow4", "green4", "black4", "red4"}},
    {"part2a", {"yellow5", "green5", "black5", "red5"}},
    {"part3a", {"yellow3", "green3", "black3", "red3"}},
    {"part4a", {"yellow2", "green2", "black2", "red2"}},
};

std::string gear(int i) { return "gear" + std::to_string(i); }

}  // namespace

std::span<const eng::Method> scene5_enginefix::methods() const {
    static const eng::Method table[] = {
        eng::method<&scene5_enginefix::next_item>("next_item"),
        eng::method<&scene5_enginefix::drag_parts>("drag_parts"),
        eng::method<&scene5_enginefix::drag_again>("drag_again"),
        eng::method<&scene5_enginefix::next>("next"),
    };
    return table;
}

void scene5_enginefix::on_first_frame() {
    hold_back_next(*this);
    world().keep_room_for<s5_drag>(2);  // a round hands out two: the second part and the next
    GameManager& game = GameManager::Instance();
    game.pick_parts = 0;
    all = false;
    game.check1 = false;
    for (int i = 1; i <= 3; ++i) {
        Object* g = find(gear(i));
        world().tweens().rotate(g, -1440).time(5).ease(Ease::linear).loop(eng::Loop::loop);
        world().tweens().resume_all(g);
    }
    dress_in_colour(world(), Vehicle::train, kDressing);
    const int spared = place_spared_parts(world(), scenes::engine_fix, parts);
    object().add<ModelOutline>(parts);
    if (spared > 0) {
        // As if the last spared part had just gone in: its round brings the next part.
        game.pick_parts = spared - 1;
        next_item();
        return;
    }
    send_to_offer_spot(find_part(0), "drag_parts");
    play_cue(world(), Cue::arriving);
}

Object* scene5_enginefix::find_part(int i) const {
    return i >= 0 && i < static_cast<int>(parts.size()) ? find(parts[i]) : nullptr;
}

Object* scene5_enginefix::next_part(int n) const { return n >= 1 ? find_part(n + 1) : nullptr; }

void scene5_enginefix::send_to_offer_spot(Object* part, const char* completion) {
    const float seconds = age_fit(world(), scenes::engine_fix).belt;
    // The offer spot, in the tray in front of the engine, is where the scene places "offer".
    const Object* offer = find("offer");
    if (!offer || !part) return;
    const eng::Vec3 to = offer->local_position();
    auto move = world().tweens().move(part, {.x = to.x, .y = to.y}).time(seconds).ease(Ease::linear).local();
    if (completion) move.then(&object(), completion);
}

void scene5_enginefix::stop_track() {
    if (Object* track = find("track1"); track && track->animator()) track->animator()->stop();
}

void scene5_enginefix::run_engine() {
    if (Object* track = find("track1"); track && track->animator()) track->animator()->play();
    for (int i = 1; i <= 3; ++i) world().tweens().resume_all(find(gear(i)));
}

void scene5_enginefix::stop_engine() {
    for (int i = 1; i <= 3; ++i) world().tweens().pause_all(find(gear(i)));
}

void scene5_enginefix::drag_parts() {
    if (Object* p = find_part(0)) p->add<s5_drag>();
    stop_track();
    stop_engine();
}

void scene5_enginefix::next_item() {
    run_engine();
    send_to_offer_spot(find_part(1), "drag_again");
    const int n = GameManager::Instance().pick_parts;
    Object* part = next_part(n);
    if (part) send_to_offer_spot(part, nullptr);
    // A new part on its way (the second itself after the first placement; after the last, none).
    if (part || n == 0) play_cue(world(), Cue::arriving);
}

void scene5_enginefix::drag_again() {
    // Once in place (its collider gone) it takes no more drags: no finger could reach one.
    if (Object* p = find_part(1); p && p->collider()) p->add<s5_drag>();
    stop_track();
    const int n = GameManager::Instance().pick_parts;
    if (Object* p = next_part(n)) {
        p->add<s5_drag>();
        stop_track();
    }
    stop_engine();
    GameManager::Instance().pick_parts = n + 1;
    eng::log().debug(std::to_string(n + 1));
}

void scene5_enginefix::on_every_frame() {
    Object* placed = find("new");
    if (!placed || placed->child_count() != static_cast<int>(parts.size()) || all) return;
    bring_in_next(*this, -2.34f, Ease::linear);
    celebrate_level_end(*this);
    play_cue(world(), Cue::train_finished);
    all = true;
}

void scene5_enginefix::next() {
    world().load_scene(scenes::selection);
    GameManager& game = GameManager::Instance();
    game.check1 = true;
    // The pickers clear the train's flag before the wagon: the depot keeps its colour here.
    const std::optional<Colour> engine = chosen_colour(game, Vehicle::train);
    game.finished_engine = engine ? static_cast<int>(*engine) : -1;
}
