// A child may touch anything, anywhere, in any order: random presses, drags, releases and
// Back presses on every scene that exists must never crash the game or wedge a level.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/assets.h"
#include "state/game_manager.h"
#include "state/scene_list.h"
#include "support/fixtures.h"
#include "support/playthrough.h"

namespace {

bool built_scene(int index) {
    const auto all = fixtures::built_scenes();
    return std::find(all.begin(), all.end(), index) != all.end();
}

// Frantic fingers for `frames` frames, at points off the screen too; the finger is up after.
void storm(fixtures::Playthrough& p, eng::Random& dice, int frames) {
    bool down = false;
    for (int frame = 0; frame < frames; ++frame) {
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
    if (down) p.world().pointer_up(p.world().pointer_screen());
    p.step(false);
}

TEST(TouchStorm, random_touches_on_every_scene_never_crash_or_log_an_error) {
    for (int scene : fixtures::built_scenes()) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        GameManager::reset_for_tests();
        GameManager::Instance().green = GameManager::Instance().green_bogie = true;
        fixtures::Playthrough p(static_cast<std::uint64_t>(scene) + 11);
        p.load(scene);
        eng::Random dice(static_cast<std::uint64_t>(scene) * 977 + 5);
        storm(p, dice, 60 * 40);
        // Lucky fingers may even finish a level and ask for a scene not built yet; anything
        // else that went wrong shows as an error line.
        for (const std::string& line : p.driver().log().texts(eng::LogLevel::error))
            EXPECT_NE(line.find("does not exist"), std::string::npos) << line;
        if (p.world().objects().empty()) { EXPECT_FALSE(built_scene(p.world().load_requests().back())); }
    }
}

// After a storm of touches every level still plays to its end in every colour: the
// autoplayer, a patient child, finishes it. So "never wedged" is tested, not only "never
// crashed".
struct Level {
    int scene, next;
    float seconds;  // enough for the autoplayer to finish it after the storm
};
const Level kLevels[] = {{scenes::train_delivery, scenes::train_fix, 60}, {scenes::parts, scenes::bogie_build, 150},
                         {scenes::bogie_build, scenes::finale, 150},     {scenes::train_fix, scenes::engine_fix, 150},
                         {scenes::engine_fix, scenes::selection, 60}};

class StormThenFinish : public ::testing::TestWithParam<Level> {};

TEST_P(StormThenFinish, the_autoplayer_finishes_the_level_after_a_storm_in_every_colour) {
    const Level& level = GetParam();
    if (!built_scene(level.scene)) GTEST_SKIP() << "scene " << level.scene << " is not built yet";
    for (const fixtures::Colour& c : fixtures::kColours) {
        SCOPED_TRACE(c.name);
        GameManager::reset_for_tests();
        GameManager::Instance().*c.train = GameManager::Instance().*c.bogie = true;
        fixtures::Playthrough p(static_cast<std::uint64_t>(level.scene) * 31 + 3);
        p.load(level.scene);
        eng::Random dice(static_cast<std::uint64_t>(level.scene) * 131 + 7);
        storm(p, dice, 60 * 20);
        const auto asked_for_next = [&] {
            const auto& r = p.world().load_requests();
            return std::find(r.begin(), r.end(), level.next) != r.end();
        };
        EXPECT_TRUE(p.play_until(asked_for_next, level.seconds)) << "wedged in scene " << p.world().scene_index();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, StormThenFinish, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<Level>& info) { return "scene" + std::to_string(info.param.scene); });

}  // namespace
