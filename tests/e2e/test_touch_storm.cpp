// A child may touch anything, anywhere, in any order: random presses, drags, releases and
// Back presses on every scene that exists must never crash the game or wedge a level.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/assets.h"
#include "state/game_manager.h"
#include "support/playthrough.h"

namespace {

std::vector<int> built_scenes() {
    std::vector<int> out;
    for (int i = 0; i < 100; ++i)
        if (std::filesystem::exists(eng::Assets::default_content_dir() + "/scenes/" + std::to_string(i) + ".json"))
            out.push_back(i);
    return out;
}

bool built_scene(int index) {
    const auto all = built_scenes();
    return std::find(all.begin(), all.end(), index) != all.end();
}

TEST(TouchStorm, random_touches_on_every_scene_never_crash_or_log_an_error) {
    for (int scene : built_scenes()) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        GameManager::reset_for_tests();
        GameManager::Instance().green = GameManager::Instance().green_bogie = true;
        fixtures::Playthrough p(static_cast<std::uint64_t>(scene) + 11);
        p.load(scene);
        eng::Random dice(static_cast<std::uint64_t>(scene) * 977 + 5);
        bool down = false;
        // Forty seconds of frantic fingers, including points off the screen.
        for (int frame = 0; frame < 60 * 40; ++frame) {
            const eng::Vec2 at{dice.range(-200.0f, 1480.0f), dice.range(-200.0f, 920.0f)};
            switch (dice.range(0, 9)) {
                case 0: case 1: p.world().pointer_down(at), down = true; break;
                case 2: case 3: case 4: if (down) p.world().pointer_move(at); break;
                case 5: p.world().pointer_up(at), down = false; break;
                case 6: p.world().pointer_down(at), p.world().pointer_up(at); break;  // a tap in one frame
                case 7: if (dice.range(0, 30) == 0) p.world().back_key(); break;
                default: break;
            }
            p.step(false);
        }
        // Lucky fingers may even finish a level and ask for a scene not built yet; anything
        // else that went wrong shows as an error line.
        for (const std::string& line : p.driver().log().texts(eng::LogLevel::error))
            EXPECT_NE(line.find("does not exist"), std::string::npos) << line;
        if (p.world().objects().empty()) EXPECT_FALSE(built_scene(p.world().load_requests().back()));
    }
}

}  // namespace
