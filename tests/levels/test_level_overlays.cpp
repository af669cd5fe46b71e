// The two train levels open behind the loading overlay with the ads manager present: the
// banner while the bar fills, one interstitial, and on the overlay's last frame the banner
// hidden, the level's first tween started and the overlay gone, all in that one frame.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "platform/core/tween.h"
#include "state/scene_list.h"

namespace {

TEST(LevelOverlays, banner_then_one_interstitial_then_the_level_begins_as_the_overlay_goes) {
    struct Case {
        int scene;
        const char* host;
        const char* first_mover;  // what the level's opening moves
    };
    for (const Case c : {Case{scenes::train_delivery, "scene1_train", "black3"},
                         Case{scenes::train_fix, "scene4_trainfix", "pick"}}) {
        SCOPED_TRACE(c.host);
        GameManager::reset_for_tests();
        GameManager::Instance().black = true;
        fixtures::AdsWorld w;
        w.driver.use_scene_files();
        w.start();
        w.world().load_scene(c.scene);
        w.step();
        eng::World& world = w.world();
        eng::Object* root = world.find("loading_overlay");
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->active_self());
        EXPECT_TRUE(w.sdk->banner_visible());
        EXPECT_FALSE(world.tweens().has(world.find(c.first_mover)));

        int shown = 0;
        int frames = 0;
        while (root->active_self() && frames++ < 400) {
            w.step();
            if (w.sdk->showing_kind()) {
                ++shown;
                EXPECT_TRUE(root->active_self());
                w.sdk->close_full_screen();
            }
            if (root->active_self()) {
                EXPECT_TRUE(w.sdk->banner_visible()) << "frame " << frames;
                EXPECT_FALSE(world.tweens().has(world.find(c.first_mover))) << "frame " << frames;
            }
        }
        // The frame the overlay went: banner hidden and the level under way.
        EXPECT_FALSE(root->active_self());
        EXPECT_FALSE(w.sdk->banner_visible());
        EXPECT_TRUE(world.tweens().has(world.find(c.first_mover)));
        EXPECT_NEAR(frames / 60.0, 3.6, 1.5 / 60);
        w.step(120);
        if (w.sdk->showing_kind()) ++shown;
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(root->active_self());
        EXPECT_EQ(w.lines_with("in else"), 1);
    }
}

}  // namespace
