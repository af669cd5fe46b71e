// The parental gate: three number words tapped in order on digits laid out at random. A
// grown-up passes it at once; a child's taps, a held finger or a wrong order do not.
#include <gtest/gtest.h>

#include <set>

#include "ads/ads_fixture.h"
#include "ads/parental_gate.h"

namespace {

const char* const kLink = "https://play.google.com/store/apps/details?id=org.example.trains";

struct GateWorld : fixtures::AdsWorld {
    GateWorld() {
        step();
        open();
    }
    void open() {
        ParentalGate::open(world(), kLink);
        step();
    }
    ParentalGate* gate() {
        eng::Object* root = world().find(ParentalGate::kRootName);
        return root ? root->get<ParentalGate>() : nullptr;
    }
    std::string digit(int d) { return ParentalGate::kDigitName + std::to_string(d); }
    eng::Vec2 digit_at(int d) { return world().find(digit(d))->position().xy(); }
    const std::vector<std::string>& links() { return driver.platform().opened_links; }
    std::string words() { return world().find(ParentalGate::kWordsName)->text()->value; }
};

const char* const kWords[10] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

TEST(ParentalGate, shows_three_different_number_words_and_opens_the_link_once_in_that_order) {
    GateWorld w;
    const auto code = w.gate()->code;
    EXPECT_EQ(std::set<int>(code.begin(), code.end()).size(), 3u);
    EXPECT_EQ(w.words(), std::string(kWords[code[0]]) + ", " + kWords[code[1]] + ", " + kWords[code[2]]);
    w.tap(w.digit(code[0]));
    w.tap(w.digit(code[1]));
    EXPECT_TRUE(w.links().empty());
    EXPECT_EQ(w.gate()->entered, 2);
    w.tap(w.digit(code[2]));
    EXPECT_EQ(w.links(), std::vector<std::string>{kLink});
    EXPECT_EQ(w.gate(), nullptr);
    w.step(60);
    EXPECT_EQ(w.links().size(), 1u);
}

TEST(ParentalGate, a_wrong_digit_starts_over_with_new_words_and_a_new_layout) {
    GateWorld w;
    // Wrong at the first, the second and the third place.
    for (int wrong_at = 0; wrong_at < 3; ++wrong_at) {
        SCOPED_TRACE(wrong_at);
        const auto code = w.gate()->code;
        std::vector<eng::Vec2> layout;
        for (int d = 0; d < 10; ++d) layout.push_back(w.digit_at(d));
        for (int i = 0; i < wrong_at; ++i) w.tap(w.digit(code[i]));
        int wrong = 0;
        while (wrong == code[wrong_at]) ++wrong;
        w.tap(w.digit(wrong));
        EXPECT_EQ(w.gate()->entered, 0);
        bool moved = false;
        for (int d = 0; d < 10; ++d) moved = moved || w.digit_at(d) != layout[d];
        EXPECT_TRUE(moved || w.gate()->code != code);
        // The rest of the old answer now counts for nothing.
        for (int i = wrong_at + 1; i < 3; ++i) w.tap(w.digit(code[i]));
        EXPECT_TRUE(w.links().empty());
    }
    ASSERT_NE(w.gate(), nullptr);
    const auto code = w.gate()->code;
    for (int d : code) w.tap(w.digit(d));
    EXPECT_EQ(w.links().size(), 1u);
}

TEST(ParentalGate, a_held_finger_taps_nothing) {
    GateWorld w;
    const auto code = w.gate()->code;
    // Held on the first right digit for half a minute, then slid over the others and off.
    w.driver.press(w.digit_at(code[0]));
    w.driver.run_for(30);
    for (int d = 0; d < 10; ++d) {
        w.driver.move(w.digit_at(d));
        w.step(10);
    }
    w.driver.release(w.digit_at(code[1]));
    w.step();
    EXPECT_EQ(w.gate()->entered, 0);
    EXPECT_TRUE(w.links().empty());
}

TEST(ParentalGate, its_x_closes_it_and_opens_nothing) {
    GateWorld w;
    w.tap(ParentalGate::kCloseName);
    EXPECT_EQ(w.gate(), nullptr);
    w.step(30);
    EXPECT_TRUE(w.links().empty());
}

// Random taps pass three digits in order about once in 1000 tries: over 10,000 taps the
// gate may open at most as often as one in 500 allows. Once over the whole screen, once on
// the digits only (the worst case: every tap lands on a digit). The gate is opened again
// whenever a pass or the X has closed it.
TEST(ParentalGate, a_storm_of_random_taps_passes_no_more_often_than_chance_allows) {
    constexpr int kTaps = 10000;
    for (bool digits_only : {false, true}) {
        SCOPED_TRACE(digits_only ? "on the digits" : "anywhere");
        GateWorld w;
        eng::Random storm(digits_only ? 11 : 12);
        const eng::ViewRect v = w.world().view();
        for (int i = 0; i < kTaps; ++i) {
            if (!w.gate()) w.open();
            const eng::Vec2 at = digits_only ? w.digit_at(storm.range(0, 9))
                                             : eng::Vec2{storm.range(v.left, v.right), storm.range(v.bottom, v.top)};
            w.tap_at(at);
        }
        EXPECT_LE(w.links().size(), static_cast<std::size_t>(kTaps / 500));
    }
}

}  // namespace
