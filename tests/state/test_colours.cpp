// The colour table every scene reads and sets the chosen colours through.
#include <gtest/gtest.h>

#include "state/colours.h"

namespace {

TEST(Colours, each_name_and_button_order_maps_to_its_own_two_flags) {
    struct Case {
        const char* name;
        bool GameManager::*train;
        bool GameManager::*bogie;
    };
    // In the pickers' button order: 1 yellow, 2 green, 3 black, 4 red.
    const Case cases[] = {
        {"yellow", &GameManager::yellow, &GameManager::yellow_bogie},
        {"green", &GameManager::green, &GameManager::green_bogie},
        {"black", &GameManager::black, &GameManager::black_bogie},
        {"red", &GameManager::red, &GameManager::red_bogie},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::optional<Colour> c = colour_from_name(cases[i].name);
        ASSERT_TRUE(c);
        EXPECT_EQ(static_cast<int>(*c), i);
        EXPECT_EQ(colour_flag(Vehicle::train, *c), cases[i].train);
        EXPECT_EQ(colour_flag(Vehicle::bogie, *c), cases[i].bogie);
    }
    for (const char* bad : {"", "Red", "blue", "red "}) EXPECT_FALSE(colour_from_name(bad)) << '"' << bad << '"';
}

TEST(Colours, clearing_one_vehicle_leaves_the_other_and_counts_what_is_set) {
    GameManager::reset_for_tests();
    GameManager& g = GameManager::Instance();
    g.red = g.black = true;
    g.green_bogie = true;
    EXPECT_EQ(colour_flags_set(g, Vehicle::train), 2);
    EXPECT_EQ(colour_flags_set(g, Vehicle::bogie), 1);
    clear_colours(g, Vehicle::train);
    EXPECT_EQ(colour_flags_set(g, Vehicle::train), 0);
    EXPECT_TRUE(g.green_bogie) << "the wagon's colour is not the train's to clear";
    clear_colours(g, Vehicle::bogie);
    EXPECT_FALSE(g.green_bogie);
    GameManager::reset_for_tests();
}

}  // namespace
