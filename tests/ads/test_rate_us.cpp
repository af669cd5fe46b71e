// RateUs: the store link from the package name, opened only through the parental gate.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/parental_gate.h"

namespace {

struct GateWorld : fixtures::AdsWorld {
    GateWorld() {
        ads->PackageName = "org.example.trains";
        step();
    }
    eng::Vec2 hold_button() { return world().find(ParentalGate::kHoldName)->position().xy(); }
    eng::Vec2 close_button() { return world().find(ParentalGate::kCloseName)->position().xy(); }
    bool gate_open() { return world().find(ParentalGate::kRootName) != nullptr; }
    const std::vector<std::string>& links() { return driver.platform().opened_links; }
    void hold_for(float seconds) {
        const eng::Vec2 at = hold_button();
        driver.press(at);
        driver.run_for(seconds);
        driver.release(at);
        step();
    }
};

TEST(RateUs, the_link_is_built_only_from_a_package_name) {
    struct Case {
        const char* package;
        const char* link;
    };
    const Case cases[] = {
        {"org.example.trains", "market://details?id=org.example.trains"},
        {"com.maker_2.toy_train", "market://details?id=com.maker_2.toy_train"},
        {"", ""},
        {"org.example trains", ""},
        {"org.example&id=other", ""},
        {"../../etc", ""},
        {"org.example\n", ""},
        {"org.exämple", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        EXPECT_EQ(MobAdsNetwork::store_link(c.package), c.link);
    }
}

TEST(RateUs, a_bad_package_name_logs_an_error_and_opens_neither_gate_nor_link) {
    GateWorld w;
    w.ads->PackageName = "org.example?x=1";
    w.ads->RateUs();
    w.step(2);
    EXPECT_FALSE(w.gate_open());
    EXPECT_TRUE(w.links().empty());
    ASSERT_EQ(w.driver.log().texts(eng::LogLevel::error).size(), 1u);
    EXPECT_NE(w.driver.log().texts(eng::LogLevel::error)[0].find("not a valid package name"), std::string::npos);
}

TEST(RateUs, the_link_opens_only_after_three_seconds_of_holding) {
    GateWorld w;
    w.ads->RateUs();
    w.step();
    ASSERT_TRUE(w.gate_open());
    w.ads->RateUs();  // a second tap while it is open opens no second gate
    EXPECT_EQ(w.world().find_all(ParentalGate::kRootName).size(), 1u);

    w.hold_for(2.9f);
    EXPECT_TRUE(w.links().empty());
    w.hold_for(2.9f);  // letting go started it over
    EXPECT_TRUE(w.links().empty());
    for (int i = 0; i < 20; ++i) w.hold_for(0.2f);  // a child tapping away
    EXPECT_TRUE(w.links().empty());
    EXPECT_TRUE(w.gate_open());

    w.hold_for(3.1f);
    EXPECT_EQ(w.links(), std::vector<std::string>{"market://details?id=org.example.trains"});
    EXPECT_FALSE(w.gate_open());
}

TEST(RateUs, sliding_off_the_button_counts_as_letting_go) {
    GateWorld w;
    w.ads->RateUs();
    w.step();
    w.driver.press(w.hold_button());
    w.driver.run_for(2);
    w.driver.move(w.hold_button() + eng::Vec2{0, 2});
    w.driver.run_for(2);
    w.driver.release(w.hold_button() + eng::Vec2{0, 2});
    w.step();
    EXPECT_TRUE(w.links().empty());
}

TEST(RateUs, closing_the_gate_opens_nothing) {
    GateWorld w;
    w.ads->RateUs();
    w.step();
    const eng::Vec2 x = w.close_button();
    w.driver.press(x);
    w.step();
    w.driver.release(x);
    w.step(2);
    EXPECT_FALSE(w.gate_open());
    EXPECT_TRUE(w.links().empty());
}

}  // namespace
