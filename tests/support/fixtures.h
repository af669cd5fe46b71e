// Small scenes built in code, the way a level lays out what the drag behaviours and the
// snap-in look up: a camera, a part, its slot, "new", "stars", the cheers and voices, and a
// controller that records the calls it gets.
#pragma once

#include <string>
#include <vector>

#include "game/game_registry.h"
#include "platform/core/components.h"
#include "platform/headless/driver.h"
#include "platform/core/tween.h"
#include "state/game_manager.h"

namespace fixtures {

// The four colours a child can pick, with the train and bogie flag each sets.
struct Colour {
    const char* name;
    bool GameManager::*train;
    bool GameManager::*bogie;
};
inline const Colour kColours[] = {{"yellow", &GameManager::yellow, &GameManager::yellow_bogie},
                           {"green", &GameManager::green, &GameManager::green_bogie},
                           {"black", &GameManager::black, &GameManager::black_bogie},
                           {"red", &GameManager::red, &GameManager::red_bogie}};

// Answers the snap-in's hand-back and counts it.
class RecordingController : public eng::Behaviour {
public:
    std::vector<std::string> calls;
    std::span<const eng::Method> methods() const override {
        static const eng::Method table[] = {
            eng::method<&RecordingController::go_back>("go_back"),
            eng::method<&RecordingController::next_item>("next_item"),
        };
        return table;
    }
    void go_back() { calls.push_back("go_back"); }
    void next_item() { calls.push_back("next_item"); }
};

// A fresh game state whose only train flag is `colour` ("none" sets none).
inline void only_train_colour(const std::string& colour) {
    GameManager::reset_for_tests();
    GameManager& g = GameManager::Instance();
    g.yellow = colour == "yellow", g.green = colour == "green", g.black = colour == "black", g.red = colour == "red";
}

inline eng::DriverOptions options() {
    eng::DriverOptions o;
    o.registry = &game::registry();
    o.load_clips = false;
    return o;
}

inline eng::Object& camera(eng::World& w) {
    eng::Object& cam = w.create("Main Camera");
    cam.add_camera();
    cam.set_local_position({0, 0, -10});
    return cam;
}

inline eng::Object& part(eng::World& w, const std::string& name, const std::string& tag, eng::Vec3 at, int order = 40) {
    eng::Object& p = w.create(name);
    p.tag = tag;
    p.set_local_position(at);
    p.add_sprite().order = order;
    p.add_collider().size = {1, 1};
    return p;
}

inline eng::Object& slot(eng::World& w, const std::string& name, eng::Vec3 at) {
    eng::Object& s = w.create(name);
    s.set_local_position(at);
    s.add_sprite().tint = eng::Color::white(0);
    return s;
}

// Everything a placement celebrates with, plus a controller object of the given name.
inline RecordingController& celebration(eng::World& w, const std::string& controller) {
    w.create("new");
    w.create("stars").add_particles();
    for (int i = 1; i <= 16; ++i) w.create("random" + std::to_string(i)).add_audio().clip = "random" + std::to_string(i);
    for (int i = 1; i <= 7; ++i) w.create("voice" + std::to_string(i)).add_audio().clip = "voice" + std::to_string(i);
    return w.create(controller).add<RecordingController>();
}

}  // namespace fixtures
