// The browser's page address as the game's command line: decoding, and what reaches the parser.
#include <gtest/gtest.h>

#include "game/command_line.h"
#include "platform/web/query.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Turns the parsed parameters into plain pairs, in the same order, so that a whole query can be
// compared with one EXPECT_EQ.
Params pairs(const std::vector<eng::QueryParam>& ps) {
    Params out;
    for (auto& p : ps) out.emplace_back(p.key, p.value);
    return out;
}

// In the fourth query %20 and a bare + both become a space, while %2b becomes a plus that stays
// one: an escape's result is not decoded a second time.
TEST(WebQuery, decodes_the_address_query) {
    const struct {
        const char* search;
        Params want;
    } cases[] = {
        {"", {}},
        {"?", {}},
        {"?scene=8&colour=red", {{"scene", "8"}, {"colour", "red"}}},
        {"?autoplay", {{"autoplay", ""}}},
        {"?a=x%20y+z&b=%41%2b", {{"a", "x y z"}, {"b", "A+"}}},
        {"?a=%zz&b=%4", {{"a", "%zz"}, {"b", "%4"}}},           // broken escapes stay as typed
        {"?&&=1&a=1=2", {{"a", "1=2"}}},                       // no key: skipped; value keeps its '='
        {"?scene=8#colour=red", {{"scene", "8"}}},              // the fragment is not the query
        {"scene=8", {{"scene", "8"}}},                          // without the '?'
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(pairs(eng::parse_query(c.search)), c.want);
    }
}

// The real parser decides, as it does in the browser's main().
eng::QueryFlags flags_for(const char* search) {
    // Hands the game's parser to query_to_flags as a yes or no, with the parser's own message left
    // in error; the reasons expected in the rejections below come from there.
    const auto accepts = [](const std::vector<std::string>& args, std::string& error) {
        return game::parse_command_line(args, error).has_value();
    };
    // The last list names options refused on a web page whatever their value; they are reported as
    // "not available here".
    return eng::query_to_flags(eng::parse_query(search), accepts, {"headless", "screenshot", "help"});
}

TEST(WebQuery, flags_reach_the_command_line_parser) {
    const eng::QueryFlags f = flags_for("?scene=8&colour=red&seed=5&autoplay=1&step=true");
    EXPECT_EQ(f.args, (std::vector<std::string>{"--scene", "8", "--colour", "red", "--seed", "5", "--autoplay", "--step"}));
    EXPECT_TRUE(f.rejected.empty());
    std::string error;
    const auto cl = game::parse_command_line(f.args, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->app.start_scene, 8);
    EXPECT_EQ(cl->app.colour, Colour::red);
    EXPECT_EQ(cl->app.seed, 5u);
    EXPECT_TRUE(cl->app.autoplay);
    EXPECT_TRUE(cl->fixed_step);
}

// A rejection reads as the parameter, a colon and the reason. An empty value drops the equals
// sign, so "seed=" is reported as "seed: ...".
TEST(WebQuery, a_bad_parameter_is_rejected_with_its_reason_and_costs_no_other) {
    const struct {
        const char* search;
        const char* reason;  // part of the one rejection
    } cases[] = {
        {"?bogus=1&scene=8", "bogus=1: unknown option --bogus"},
        {"?scene=abc&colour=red", "scene=abc: --scene takes a build index"},
        {"?seed=&scene=8", "seed: --seed needs a value"},
        {"?colour=purple&scene=8", "colour=purple: --colour takes"},
        {"?autoplay=yes&scene=8", "autoplay=yes: --autoplay is a switch"},
        {"?headless=1&scene=8", "headless=1: not available here"},
        {"?screenshot=a.png&scene=8", "screenshot=a.png: not available here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        const eng::QueryFlags f = flags_for(c.search);
        ASSERT_EQ(f.rejected.size(), 1u);
        EXPECT_NE(f.rejected[0].find(c.reason), std::string::npos) << f.rejected[0];
        std::string error;
        // What is left must parse as a whole, so no half of a rejected pair may stay behind in the
        // arguments.
        EXPECT_TRUE(game::parse_command_line(f.args, error)) << error;
        EXPECT_GE(f.args.size(), 2u);  // the good parameter survived
    }
}

// Off is a valid answer for a switch, unlike autoplay=yes above, so it gives neither a flag nor a
// rejection.
TEST(WebQuery, a_switch_set_to_0_or_false_stays_off_quietly) {
    for (const char* search : {"?autoplay=0", "?autoplay=false"}) {
        SCOPED_TRACE(search);
        const eng::QueryFlags f = flags_for(search);
        EXPECT_TRUE(f.args.empty());
        EXPECT_TRUE(f.rejected.empty());
    }
}

}  // namespace
