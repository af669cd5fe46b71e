// A level played by the autoplayer on the real scene files, headless.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "feedback/feedback.h"
#include "game/autoplay.h"
#include "game/game_registry.h"
#include "platform/headless/driver.h"
#include "state/game_manager.h"

namespace fixtures {

// The build indices that have a scene file.
inline std::vector<int> built_scenes() {
    std::vector<int> out;
    for (int i = 0; i < 100; ++i)
        if (std::filesystem::exists(eng::Assets::default_content_dir() + "/scenes/" + std::to_string(i) + ".json"))
            out.push_back(i);
    return out;
}

class Playthrough {
public:
    explicit Playthrough(std::uint64_t seed = 7, eng::Vec2 screen = {1280, 720})
        : driver_(options(seed, screen)), player_(driver_.world()) {
        driver_.use_scene_files();
        world().set_button_clicks(button_clicks());
    }
    eng::HeadlessDriver& driver() { return driver_; }
    eng::World& world() { return driver_.world(); }
    game::Autoplayer& player() { return player_; }

    void load(int build_index) {
        world().load_scene(build_index);
        driver_.step();
    }
    // One frame with the autoplayer's finger, or without it.
    void step(bool play = true) {
        if (play) player_.before_frame();
        driver_.step();
    }
    // Plays until `done` holds; false if it does not within `seconds` of game time.
    bool play_until(const std::function<bool()>& done, float seconds, bool play = true) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            step(play);
        }
        return done();
    }

private:
    static eng::DriverOptions options(std::uint64_t seed, eng::Vec2 screen) {
        eng::DriverOptions o;
        o.registry = &game::registry();
        o.seed = seed;
        o.screen = screen;
        return o;
    }
    eng::HeadlessDriver driver_;
    game::Autoplayer player_;
};

}  // namespace fixtures
