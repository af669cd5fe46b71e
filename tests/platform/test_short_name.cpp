// Names put together on the stack for lookups in play: the pieces and numbers as a string
// would give them, and a name too long to hold is one that finds nothing rather than a cut one
// that could find another object.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/short_name.h"
#include "platform/core/world.h"

namespace {

TEST(ShortName, joins_pieces_and_numbers_as_a_string_would) {
    struct Case {
        eng::ShortName name;
        const char* expected;
    };
    const Case cases[] = {
        {eng::ShortName() << "yellow" << "_item" << 3, "yellow_item3"},
        {eng::ShortName() << "part" << 10 << "a", "part10a"},
        {eng::ShortName() << "x" << 0, "x0"},
        {eng::ShortName() << "n" << -42, "n-42"},
        {eng::ShortName() << "big" << 2147483647, "big2147483647"},
        {eng::ShortName(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.name.view(), c.expected);
}

TEST(ShortName, a_name_too_long_to_hold_finds_nothing) {
    eng::World world;
    const std::string longest(eng::ShortName::kLongest, 'a');
    world.create(longest);
    world.create(longest.substr(0, eng::ShortName::kLongest - 1));
    EXPECT_NE(world.find(eng::ShortName() << longest), nullptr) << "the longest it holds";
    EXPECT_EQ(world.find(eng::ShortName() << longest << "b"), nullptr) << "not the name cut short";
    EXPECT_EQ(world.find(eng::ShortName() << longest.substr(1) << 12), nullptr);
}

}  // namespace
