// Back (Escape, Android's Back) closes the topmost closable overlay: a full-screen advert,
// the parental gate, the rating dialog. The scene below hears of it only when none is open.
#include <gtest/gtest.h>

#include "ads/mob_ads_network.h"
#include "ads/parental_gate.h"
#include "platform/simulated/ads_simulated.h"
#include "platform/simulated/simulated_rating_prompt.h"
#include "support/fixtures.h"

namespace {

// Counts the frames in which the scene's own code saw Back (as the menu's exit dialog does).
class BackListener : public eng::Behaviour {
public:
    int heard = 0;
    void on_every_frame() override { heard += world().back_went_down(); }
};

struct BackWorld {
    BackWorld() {
        fixtures::camera(world());
        sdk = &static_cast<eng::SimulatedAdsSdk&>(
            world().set_ads(std::make_unique<eng::SimulatedAdsSdk>(world(), eng::AdsMode::fill)));
        ads = &world().create("MobAdsNetwork").add<MobAdsNetwork>();
        ads->InterstitialIds = {"A"};
        ads->PackageName = "org.example.trains";
        scene = &world().create("scene").add<BackListener>();
        driver.step();
        ads->InitializeAds();
        driver.run_until([&] { return ads->interstitial && ads->interstitial->is_loaded(); }, 5);
    }
    eng::World& world() { return driver.world(); }
    void back() {
        world().back_key();
        driver.step();
    }
    eng::HeadlessDriver driver{fixtures::options()};
    eng::SimulatedAdsSdk* sdk = nullptr;
    MobAdsNetwork* ads = nullptr;
    BackListener* scene = nullptr;
};

TEST(Back, closes_an_advert_the_gate_and_the_rating_dialog_one_at_a_time_from_the_top) {
    BackWorld w;
    auto& prompt = static_cast<eng::SimulatedRatingPrompt&>(w.world().rating());
    prompt.count_event();
    prompt.show_if_conditions_met();  // order 170
    ParentalGate::open(w.world(), "https://example.org");  // order 180
    w.ads->ShowInterstitial();        // order 160: under both, as when it opens under a dialog
    w.driver.step(2);
    ASSERT_EQ(w.sdk->showing_kind(), eng::AdKind::interstitial);

    w.back();
    EXPECT_EQ(w.world().find(ParentalGate::kRootName), nullptr);
    EXPECT_TRUE(prompt.showing());
    w.back();
    EXPECT_FALSE(prompt.showing());
    EXPECT_EQ(w.world().settings().get(eng::SimulatedRatingPrompt::kDoneKey), 0) << "Back is Later";
    EXPECT_EQ(w.sdk->showing_kind(), eng::AdKind::interstitial);
    w.back();
    EXPECT_EQ(w.sdk->showing_kind(), std::nullopt);
    w.driver.step(2);
    EXPECT_FALSE(w.world().find("ads_sim_full_screen")->active_in_hierarchy());
    EXPECT_EQ(w.scene->heard, 0);
    EXPECT_TRUE(w.driver.platform().opened_links.empty());

    w.back();  // nothing left to close: now the scene hears it
    EXPECT_EQ(w.scene->heard, 1);
}

}  // namespace
