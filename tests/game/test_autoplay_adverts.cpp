// The autoplayer in the game as it runs with adverts: the delivery level's interstitial covers
// the screen, the player closes it with its X after a look, and plays the level on.
#include <gtest/gtest.h>

#include "ads/mob_ads_network.h"
#include "platform/simulated/ads_simulated.h"
#include "state/scene_list.h"
#include "support/playthrough.h"

namespace {

TEST(AutoplayAdverts, the_interstitial_is_closed_with_its_x_and_the_level_plays_on) {
    GameManager::reset_for_tests();
    GameManager::Instance().yellow = true;
    fixtures::Playthrough p;
    p.world().set_ads(std::make_unique<eng::SimulatedAdsSdk>(p.world(), eng::AdsMode::fill));
    MobAdsNetwork& ads = p.world().create("MobAdsNetwork").add<MobAdsNetwork>();
    ads.InterstitialIds = {"interstitial"};
    p.step(false);
    ads.InitializeAds();
    p.driver().run_for(2);  // initialised, adverts loaded

    p.load(scenes::train_delivery);
    bool covered = false;
    ASSERT_TRUE(p.play_until(
        [&] {
            const eng::Object* close = p.world().find("ads_sim_close");
            covered = covered || (close && close->active_in_hierarchy());
            return p.world().load_requests().back() == scenes::train_fix;
        },
        60));
    EXPECT_TRUE(covered) << "the overlay asked for the interstitial and it showed";
    EXPECT_EQ(p.player().adverts_closed(), 1);
    const eng::Object* close = p.world().find("ads_sim_close");
    EXPECT_FALSE(close && close->active_in_hierarchy());
    EXPECT_EQ(p.world().find("delivered")->child_count(), 3);
}

}  // namespace
