/*
 * Checks state that outlives a scene: the single GameManager with its flags and counters, and the
 * music object that stays through scene loads. The music test runs one builder for every load, so
 * each load makes another "bg_sound" that has to give way to the first.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "state/bg_sound_controller.h"
#include "support/fixtures.h"

namespace {

TEST(GameState, starts_with_every_flag_false_and_counters_zero_and_is_one_object) {
    // The one object is shared by every test in the process, so values left by an earlier test
    // must go first.
    GameManager::reset_for_tests();
    GameManager& g = GameManager::Instance();
    EXPECT_EQ(&g, &GameManager::Instance());
    for (bool flag : {g.red, g.green, g.yellow, g.black, g.yellow_bogie, g.red_bogie, g.black_bogie, g.green_bogie, g.check1})
        EXPECT_FALSE(flag);
    EXPECT_EQ(g.pick, 0);
    EXPECT_EQ(g.pick_parts, 0);
}

// The menu scene, as far as the music goes: a looping "bg_sound" with its keeper.
bool menu_scene(eng::World& w, int) {
    eng::Object& music = w.create("bg_sound");
    auto& audio = music.add_audio();
    audio.clip = "tune";
    audio.loop = true;
    music.add<BgSoundController>();
    w.create("menu");
    return true;
}

TEST(BackgroundMusic, second_load_of_the_menu_removes_the_new_copy_and_the_first_keeps_playing) {
    eng::ClipLibrary clips;
    clips.add("tune", "tune.ogg", 20);
    // Declared before the world, which holds a pointer to it, and so destroyed after it.
    eng::RecordingAudio audio(clips);
    eng::WorldServices services;
    services.audio = &audio;
    eng::World world(services);
    world.set_scene_builder(menu_scene);
    world.load_scene(0);
    world.frame(0.1f);
    eng::Object* first = world.find("bg_sound");
    ASSERT_NE(first, nullptr);
    first->audio()->play(*first);
    EXPECT_EQ(BgSoundController::Instance(), first->get<BgSoundController>());

    world.load_scene(1);
    world.frame(0.1f);
    world.load_scene(0);
    world.frame(0.1f);
    const auto all = world.find_all("bg_sound");
    EXPECT_EQ(std::vector<eng::Object*>(all.begin(), all.end()), std::vector<eng::Object*>{first});
    EXPECT_NE(world.find("menu"), nullptr);
    EXPECT_TRUE(first->audio()->is_playing(*first));
    // Still playing is not enough: a stop followed by a restart would show up here.
    EXPECT_TRUE(audio.stops.empty());
}

}  // namespace
