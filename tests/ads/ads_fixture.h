// An ads manager over the scripted SDK in a small world built in code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/mob_ads_network.h"
#include "platform/simulated/ads_simulated.h"
#include "support/fixtures.h"

namespace fixtures {

struct AdsWorld {
    explicit AdsWorld(std::vector<std::string> interstitials = {"A", "B", "C"}) {
        fixtures::camera(world());
        sdk = &static_cast<eng::ScriptedAdsSdk&>(world().set_ads(std::make_unique<eng::ScriptedAdsSdk>()));
        ads = &world().create("MobAdsNetwork").add<MobAdsNetwork>();
        ads->InterstitialIds = std::move(interstitials);
        ads->PackageName = "org.example.trains";
    }
    eng::World& world() { return driver.world(); }
    void step(int frames = 1) { driver.step(frames); }

    // The manager's first frame, then initialisation through to the first loads' answers.
    void start() {
        step();
        ads->InitializeAds();
        step(3);
    }
    std::vector<std::string> units(eng::AdKind kind) const {
        std::vector<std::string> out;
        for (auto& r : sdk->requests_of(kind)) out.push_back(r.unit_id);
        return out;
    }
    // Shows the loaded interstitial and closes it again.
    void show_and_close_interstitial() {
        ads->ShowInterstitial();
        step();
        sdk->close_full_screen();
        step();
    }
    // A finger's tap on the named object, or at a world point.
    void tap(const std::string& name) { tap_at(world().find(name)->position().xy()); }
    void tap_at(eng::Vec2 at) {
        driver.press(at);
        step();
        driver.release(at);
        step();
    }
    int lines_with(const std::string& text) const {
        int n = 0;
        for (auto& l : driver.log().lines())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    eng::HeadlessDriver driver{fixtures::options()};
    eng::ScriptedAdsSdk* sdk = nullptr;
    MobAdsNetwork* ads = nullptr;
};

}  // namespace fixtures
