// RateUs: the store link from the package name, in the platform's form, opened only through
// the parental gate; the rating dialog's Rate goes the same way.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/parental_gate.h"
#include "platform/simulated/simulated_rating_prompt.h"

namespace {

using StoreLinks = eng::PlatformServices::StoreLinks;

struct RateWorld : fixtures::AdsWorld {
    RateWorld() {
        driver.platform().open_link_hook = [](const std::string&) { return true; };  // a browser that opens
        step();
    }
    bool gate_open() { return world().find(ParentalGate::kRootName) != nullptr; }
    const std::vector<std::string>& links() { return driver.platform().opened_links; }
    // A grown-up reads the words and taps the digits they name.
    void pass_gate() {
        auto* gate = world().find(ParentalGate::kRootName)->get<ParentalGate>();
        const auto code = gate->code;
        for (int digit : code) tap(ParentalGate::kDigitName + std::to_string(digit));
    }
};

TEST(RateUs, the_link_is_built_only_from_a_package_name_in_the_platforms_form) {
    eng::PlatformServices device, desktop;
    device.store_links = StoreLinks::app_scheme;
    desktop.store_links = StoreLinks::web_page;
    struct Case {
        const char* package;
        const char* device_link;
        const char* desktop_link;
    };
    const Case cases[] = {
        {"org.example.trains", "market://details?id=org.example.trains",
         "https://play.google.com/store/apps/details?id=org.example.trains"},
        {"com.maker_2.toy_train", "market://details?id=com.maker_2.toy_train",
         "https://play.google.com/store/apps/details?id=com.maker_2.toy_train"},
        {"", "", ""},
        {"org.example trains", "", ""},
        {"org.example&id=other", "", ""},
        {"../../etc", "", ""},
        {"org.example\n", "", ""},
        {"org.exämple", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        EXPECT_EQ(MobAdsNetwork::store_link(c.package, device), c.device_link);
        EXPECT_EQ(MobAdsNetwork::store_link(c.package, desktop), c.desktop_link);
    }
}

TEST(RateUs, a_bad_package_name_logs_an_error_and_opens_neither_gate_nor_link) {
    RateWorld w;
    w.ads->PackageName = "org.example?x=1";
    w.ads->RateUs();
    w.step(2);
    EXPECT_FALSE(w.gate_open());
    EXPECT_TRUE(w.links().empty());
    ASSERT_EQ(w.driver.log().texts(eng::LogLevel::error).size(), 1u);
    EXPECT_NE(w.driver.log().texts(eng::LogLevel::error)[0].find("not a valid package name"), std::string::npos);
}

TEST(RateUs, the_store_page_opens_once_and_only_behind_the_gate) {
    RateWorld w;
    w.ads->RateUs();
    w.step();
    ASSERT_TRUE(w.gate_open());
    w.ads->RateUs();  // a second tap while it is open opens no second gate
    EXPECT_EQ(w.world().find_all(ParentalGate::kRootName).size(), 1u);
    EXPECT_TRUE(w.links().empty());

    w.pass_gate();
    EXPECT_EQ(w.links(), std::vector<std::string>{"https://play.google.com/store/apps/details?id=org.example.trains"});
    EXPECT_FALSE(w.gate_open());
    w.step(30);
    EXPECT_EQ(w.links().size(), 1u);
}

// The rating dialog over the scene: Rate asks for a grown-up before it sends anyone to the
// store, and counts as Later until the page has opened.
TEST(RateUs, the_rating_dialogs_rate_goes_through_the_gate) {
    RateWorld w;
    auto& prompt = static_cast<eng::SimulatedRatingPrompt&>(w.world().rating());
    prompt.count_event();
    prompt.show_if_conditions_met();
    ASSERT_TRUE(prompt.showing());

    w.tap("rating_prompt_rate");
    EXPECT_FALSE(prompt.showing());
    ASSERT_TRUE(w.gate_open());
    EXPECT_TRUE(w.links().empty());
    w.tap(ParentalGate::kCloseName);  // a child's tap on Rate, then on the gate's X
    EXPECT_FALSE(w.gate_open());
    EXPECT_TRUE(w.links().empty());
    EXPECT_NE(w.world().settings().get(eng::SimulatedRatingPrompt::kDoneKey), 1);
    prompt.show_if_conditions_met();
    EXPECT_FALSE(prompt.showing()) << "like Later: asked again only after more events";

    prompt.count_event();
    prompt.show_if_conditions_met();
    ASSERT_TRUE(prompt.showing());
    w.tap("rating_prompt_rate");
    w.pass_gate();
    EXPECT_EQ(w.links(), std::vector<std::string>{"https://play.google.com/store/apps/details?id=org.example.trains"});
    EXPECT_EQ(w.world().settings().get(eng::SimulatedRatingPrompt::kDoneKey), 1);
    prompt.count_event();
    prompt.show_if_conditions_met();
    EXPECT_FALSE(prompt.showing()) << "rated: never asked again";
}

}  // namespace
