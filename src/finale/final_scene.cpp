#include "finale/final_scene.h"

#include <algorithm>
#include <optional>
#include <string>

#include "feedback/celebration.h"
#include "feedback/feedback.h"
#include "feedback/speech.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/offstage.h"
#include "platform/core/world.h"
#include "state/colour_dressing.h"
#include "state/colours.h"
#include "state/depot_store.h"
#include "state/game_manager.h"
#include "state/scene_list.h"

using eng::Ease;
using eng::Loop;
using eng::Object;

namespace {

// The wagons first, then the train; by colour: yellow, green, black, red.
const Dressing kWagons[] = {
    {"bogie1", {"bogie2", "bogie4", "bogie1", "bogie3"}},
    {"bogie2", {"bogie2", "bogie4", "bogie1", "bogie3"}},
    {"bogie3", {"bogie2", "bogie4", "bogie1", "bogie3"}},
};
const Dressing kTrain[] = {{"train", {"train3", "train4", "train2", "train1"}}};

constexpr int kTires = 8;
constexpr float kSayBuiltAfter = 1.2f;  // once the whistle at the start of the train's sound is over

// How far down the buttons fly in, one after another, each on its own line above the station.
struct ButtonFlight {
    const char* name;
    float y, delay;
};
const ButtonFlight kButtons[] = {
    {"home", -1.36f, 0.2f}, {"depot", -1.36f, 0.3f}, {"replay", -2.3f, 0.4f}, {"rate", -2.28f, 0.6f}};

std::string tire(int i) { return "tire" + std::to_string(i); }

}  // namespace

std::span<const eng::Method> final_scene::methods() const {
    static const eng::Method table[] = {
        eng::method<&final_scene::cam_move>("cam_move"),   eng::method<&final_scene::cam_again>("cam_again"),
        eng::method<&final_scene::shw_btns>("shw_btns"),   eng::method<&final_scene::scale_btns>("scale_btns"),
        eng::method<&final_scene::home>("home"),           eng::method<&final_scene::replay>("replay"),
        eng::method<&final_scene::rate>("rate"),           eng::method<&final_scene::depot>("depot"),
    };
    return table;
}

void final_scene::on_first_frame() {
    for (const ButtonFlight& b : kButtons) eng::offstage::wait(find(b.name));  // until the drive ends
    play_sound(find("train_sound"));
    set_frames();
    keep_in_depot();
    say_what_was_built();
    if (Object* boat = find("boat")) {
        boat->set_local_rotation(boat->local_rotation() + 2);
        // Rocks between its two tilts for the whole scene: 15 degrees a second.
        world().tweens().rotate(boat, -2).speed(15).delay(0.1f).ease(Ease::linear).loop(Loop::ping_pong);
    }
    world().tweens().move(find("train_move"), {.x = 2.75f, .y = -1.57f}).time(5).ease(Ease::linear).local()
        .then(&object(), "cam_move");
    world().tweens().move(find("train"), {.y = 0.02f}).time(0.3f).ease(Ease::linear).local().loop(Loop::ping_pong);
    for (int i = 1; i <= kTires; ++i)
        world().tweens().rotate(find(tire(i)), -1440).time(3).ease(Ease::linear).local().loop(Loop::loop);
}

// What was built, as the train drives in: "A red train!" "And a yellow wagon!"
void final_scene::say_what_was_built() {
    const GameManager& game = GameManager::Instance();
    const std::optional<Colour> train = chosen_colour(game, Vehicle::train), wagon = chosen_colour(game, Vehicle::bogie);
    if (!train || !wagon) return;  // a finale reached without both colours has nothing to name
    Speaker::say(world(), {{"say_a_", colour_flags(*train).name, "_train"}, {"say_and_a_", colour_flags(*wagon).name, "_wagon"}},
                 kSayBuiltAfter);
}

void final_scene::set_frames() {
    dress_in_colour(world(), Vehicle::bogie, kWagons);
    dress_in_colour(world(), Vehicle::train, kTrain);
    // The train's flag is cleared before the wagon is picked: the engine the child finished
    // this round drives in its own colour all the same.
    const GameManager& game = GameManager::Instance();
    if (colour_flags_set(game, Vehicle::train) == 0 && game.finished_engine >= 0)
        if (Object* train = find("train"); train && train->sprite()) train->sprite()->set_frame(kTrain[0].frame[game.finished_engine]);
}

// The pair that drives off here is kept in the depot, in the colours it shows.
void final_scene::keep_in_depot() {
    const GameManager& game = GameManager::Instance();
    const std::optional<Colour> train = chosen_colour(game, Vehicle::train), wagon = chosen_colour(game, Vehicle::bogie);
    const int engine = train ? static_cast<int>(*train) : std::max(game.finished_engine, 0);
    depot::add(world().settings(), engine, wagon ? static_cast<int>(*wagon) : 0);
}

// The train group rides on the camera: it keeps its place on the screen while the
// landscape passes by.
void final_scene::cam_move() {
    // Attached before the camera tween starts, so the group travels with it from the first step.
    if (Object* group = find("train_move")) group->set_parent(world().main_camera(), true);
    world().tweens().move(world().main_camera(), {.x = 44.5f, .y = 0}).time(10).ease(Ease::linear).local()
        .then(&object(), "cam_again");
}

void final_scene::cam_again() {
    // Handed back to the scene before the camera's last stretch from 44.5 to 48, so the camera
    // leaves the train behind.
    if (Object* group = find("train_move")) group->set_parent(find("final_scene"), true);
    world().tweens().move(world().main_camera(), {.x = 48, .y = 0}).time(2).ease(Ease::linear).local()
        .then(&object(), "shw_btns");
    // The tire and train tweens loop without end, so they have to be stopped here.
    for (int i = 1; i <= kTires; ++i) world().tweens().stop_all(find(tire(i)));
    world().tweens().stop_all(find("train_move"));
    world().tweens().stop_all(find("train"));
    if (Object* sound = find("train_sound"); sound && sound->audio()) sound->audio()->stop(*sound);
}

void final_scene::shw_btns() {
    for (const ButtonFlight& b : kButtons) {
        eng::offstage::enter(world(), find(b.name), eng::offstage::Edge::above);
        auto move = world().tweens().move(find(b.name), {.y = b.y}).time(1).delay(b.delay)
                        .ease(Ease::easeInOutElastic);
        if (std::string(b.name) == "rate") move.then(&object(), "scale_btns");
    }
    celebrate_level_end(*this);
}

void final_scene::scale_btns() {
    for (const ButtonFlight& b : kButtons)
        world().tweens().scale(find(b.name), {.x = 0.95f, .y = 1.1f}).time(1).ease(Ease::easeOutElastic)
            .loop(Loop::ping_pong);
}

// The new scene starts only after this step, so it sees check1 false.
void final_scene::home() {
    play_click(*this, 4, 6);
    world().load_scene(scenes::menu);
    GameManager::Instance().check1 = false;
}

void final_scene::replay() {
    play_click(*this, 1, 4);
    world().load_scene(scenes::selection);
    GameManager::Instance().check1 = false;
}

// To the depot, where this pair drives in and parks beside the ones before it.
void final_scene::depot() {
    play_click(*this, 4, 6);
    world().load_scene(scenes::depot);
    GameManager& game = GameManager::Instance();
    game.check1 = false;
    game.depot_arrival = true;
}

// Only the click: the button's scene binding also sends a grown-up to the store page.
void final_scene::rate() { play_click(*this, 1, 5); }
