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
    std::string message() { return world().find(ParentalGate::kLockedName)->text()->value; }
    // A digit that is not the next one asked for.
    int wrong_digit() {
        const ParentalGate& g = *gate();
        return g.code[g.entered] == 0 ? 1 : 0;
    }
    // Taps the rest of the answer asked for.
    void pass() {
        const auto code = gate()->code;
        for (int i = gate()->entered; i < ParentalGate::kCodeLength; ++i) tap(digit(code[i]));
    }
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
    // Wrong at the first, the second and the third place.
    for (int wrong_at = 0; wrong_at < 3; ++wrong_at) {
        SCOPED_TRACE(wrong_at);
        GateWorld w;
        const auto code = w.gate()->code;
        const std::string words = w.words();
        std::vector<eng::Vec2> layout;
        for (int d = 0; d < 10; ++d) layout.push_back(w.digit_at(d));
        for (int i = 0; i < wrong_at; ++i) w.tap(w.digit(code[i]));
        w.tap(w.digit(w.wrong_digit()));
        EXPECT_EQ(w.gate()->entered, 0);
        bool moved = false;
        for (int d = 0; d < 10; ++d) moved = moved || w.digit_at(d) != layout[d];
        EXPECT_TRUE(moved || w.gate()->code != code);
        EXPECT_TRUE(words != w.words() || w.gate()->code == code);
        // The rest of the old answer now counts for nothing (or as more wrong answers).
        for (int i = wrong_at + 1; i < 3; ++i) w.tap(w.digit(code[i]));
        EXPECT_TRUE(w.links().empty());
        ASSERT_NE(w.gate(), nullptr);
        w.driver.run_for(61);  // past any lockout those taps brought
        w.pass();
        EXPECT_EQ(w.links().size(), 1u);
    }
}

// Three wrong answers in a row shut the gate for 60 s: the digits go, the message says how
// long, closing and opening it again changes nothing; after the minute it asks anew.
TEST(ParentalGate, three_wrong_answers_in_a_row_shut_it_for_a_minute) {
    GateWorld w;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.lines_with("gate: locked"), 0) << i;
        w.tap(w.digit(w.wrong_digit()));
    }
    EXPECT_EQ(w.lines_with("gate: locked"), 1);
    const auto locked_code = w.gate()->code;
    auto shut = [&] {
        eng::Object* message = w.world().find(ParentalGate::kLockedName);
        return message && message->active_in_hierarchy() && !w.world().find(w.digit(0))->active_in_hierarchy() &&
               !w.world().find(ParentalGate::kWordsName)->active_in_hierarchy();
    };
    ASSERT_TRUE(shut());
    EXPECT_EQ(w.message(), "Too many wrong answers.\nTry again in 60\u00a0s.");
    for (int d : locked_code) w.tap_at(w.digit_at(d));  // where the right digits were
    EXPECT_TRUE(w.links().empty());

    w.driver.run_for(20.5f);
    EXPECT_EQ(w.message(), "Too many wrong answers.\nTry again in 40\u00a0s.") << "the countdown runs";
    w.tap(ParentalGate::kCloseName);
    w.open();
    EXPECT_TRUE(shut()) << "closing and opening again does not lift the lock";
    w.driver.run_for(39.0f);
    EXPECT_TRUE(shut()) << "at 59.5 s";
    EXPECT_EQ(w.message(), "Too many wrong answers.\nTry again in 1\u00a0s.");
    w.driver.run_for(0.6f);
    EXPECT_FALSE(shut()) << "at 60.1 s";
    EXPECT_TRUE(w.world().find(w.digit(0))->active_in_hierarchy());
    w.pass();
    EXPECT_EQ(w.links(), std::vector<std::string>{kLink});
    EXPECT_EQ(w.lines_with("gate: passed"), 1);
    EXPECT_EQ(w.lines_with("gate: locked"), 1);
}

// Every wrong answer after the third, until a pass, shuts the gate again, each time for twice
// as long as before, up to an hour.
TEST(ParentalGate, each_wrong_answer_after_a_lockout_shuts_it_twice_as_long_up_to_an_hour) {
    GateWorld w;
    for (int i = 0; i < 3; ++i) w.tap(w.digit(w.wrong_digit()));
    for (float seconds : {60.0f, 120.0f, 240.0f, 480.0f, 960.0f, 1920.0f}) {
        SCOPED_TRACE(seconds);
        EXPECT_NEAR(ParentalGate::locked_for(w.world()), seconds, 0.2f);
        w.driver.run_for(seconds + 0.2f);
        ASSERT_FALSE(ParentalGate::locked(w.world()));
        w.tap(w.digit(w.wrong_digit()));  // one more wrong answer
    }
    EXPECT_NEAR(ParentalGate::locked_for(w.world()), 3600, 0.2f) << "an hour at most";
}

// A pass ends the run of lockouts: three wrong answers again, and the first lock is 60 s.
TEST(ParentalGate, a_pass_brings_the_lockout_back_to_a_minute) {
    GateWorld w;
    for (int i = 0; i < 3; ++i) w.tap(w.digit(w.wrong_digit()));
    w.driver.run_for(60.2f);
    w.tap(w.digit(w.wrong_digit()));
    ASSERT_NEAR(ParentalGate::locked_for(w.world()), 120, 0.2f);
    w.driver.run_for(120.2f);
    w.pass();
    w.open();
    for (int i = 0; i < 2; ++i) w.tap(w.digit(w.wrong_digit()));
    EXPECT_FALSE(ParentalGate::locked(w.world()));
    w.tap(w.digit(w.wrong_digit()));
    EXPECT_NEAR(ParentalGate::locked_for(w.world()), 60, 0.2f);
}

// Only wrong answers in a row count: a pass between them starts the count over.
TEST(ParentalGate, a_pass_starts_the_count_of_wrong_answers_over) {
    GateWorld w;
    w.tap(w.digit(w.wrong_digit()));
    w.tap(w.digit(w.wrong_digit()));
    w.pass();
    w.open();
    w.tap(w.digit(w.wrong_digit()));
    w.tap(w.digit(w.wrong_digit()));
    EXPECT_EQ(w.lines_with("gate: locked"), 0);
    EXPECT_FALSE(ParentalGate::locked(w.world()));
    w.tap(w.digit(w.wrong_digit()));
    EXPECT_TRUE(ParentalGate::locked(w.world()));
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

// Random taps pass three digits in order about once in 1000 tries, and the lockouts let a
// handful through in the first minutes: 10,000 taps (about 6 minutes) never pass. Once over the whole screen,
// once on the digits only (the worst case: every tap lands on a digit). The gate is opened
// again whenever a pass or the X has closed it.
TEST(ParentalGate, a_storm_of_random_taps_never_passes) {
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
        EXPECT_TRUE(w.links().empty());
        EXPECT_EQ(w.lines_with("gate: passed"), 0);
        // Shut at once, again after 60 s and after 180 s (120 s), for 240 s from there.
        if (digits_only) {
            EXPECT_EQ(w.lines_with("gate: locked"), 3);
        }
    }
}

}  // namespace
