// libFuzzer target: any bytes as a scene file. The loader must either build the scene or give
// one error line; a scene it builds must then run a few frames with a finger on it. Crashes,
// hangs and sanitizer reports are the findings; error lines are the expected answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/game_registry.h"
#include "platform/render/assets.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/world.h"
#include "platform/simulated/simulated_services.h"
#include "state/game_manager.h"

namespace {

// Loaded once: the real atlases and sounds, so frame and clip names are checked as in the game.
struct Content {
    eng::Assets assets;
    eng::ClipLibrary clips;
    Content() {
        eng::log().set_console(nullptr);
        std::string error;
        clips.load_manifest(assets.content_dir() + "/sounds", error);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Content content;
    GameManager::reset_for_tests();
    GameManager::Instance().yellow = GameManager::Instance().yellow_bogie = true;
    eng::SilentAudio audio(content.clips);
    eng::MemorySettings settings;
    eng::WorldServices services;
    services.assets = &content.assets;
    services.audio = &audio;
    services.settings = &settings;
    // The services the game runs with: a scene may open the rating prompt or load an advert.
    eng::World world(eng::with_simulated_services(services));
    world.random().reseed(1);
    // A load the scene asks for builds nothing: the input is the only scene.
    world.set_scene_builder([](eng::World&, int) { return false; });
    const std::string text(reinterpret_cast<const char*>(data), size);
    const eng::SceneLoadResult r =
        eng::load_scene_text(world, text, "fuzz.json", {&game::registry(), &content.clips});
    if (!r.ok) return 0;
    // A few frames with a finger going down, across and up the middle of the screen.
    world.frame(1.0f / 60);
    world.pointer_down({640, 360});
    world.frame(1.0f / 60);
    world.pointer_move({700, 300});
    world.frame(1.0f / 60);
    world.pointer_up({700, 300});
    world.back_key();
    for (int i = 0; i < 3; ++i) world.frame(0.5f);
    return 0;
}
