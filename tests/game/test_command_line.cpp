// The toytrain command line: --size and its refusals (a bad flag must never start a run).
#include <gtest/gtest.h>

#include "game/command_line.h"
#include "platform/base/log.h"

namespace {

TEST(CommandLine, size_sets_the_frame_in_pixels_and_defaults_to_720p) {
    std::string error;
    const auto plain = game::parse_command_line({}, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->width, 1280);
    EXPECT_EQ(plain->height, 720);

    // The sizes cover landscape, portrait and both ends of the range: a side of 16 or 8192 is
    // still accepted.
    const struct {
        const char* value;
        int width, height;
    } good[] = {{"1024x768", 1024, 768}, {"900x1950", 900, 1950}, {"16x16", 16, 16}, {"8192x3510", 8192, 3510}};
    for (const auto& c : good) {
        SCOPED_TRACE(c.value);
        const auto cl = game::parse_command_line({"--headless", "--size", c.value}, error);
        ASSERT_TRUE(cl) << error;
        EXPECT_EQ(cl->width, c.width);
        EXPECT_EQ(cl->height, c.height);
    }
}

TEST(CommandLine, a_bad_size_is_refused_with_the_flag_named) {
    // Each value breaks one rule: a missing half, a capital X, a sign, a space, a third number, a
    // side one past a limit (15 and 8193), a number too big for an integer, or no digits.
    for (const char* bad : {"1024", "1024x", "x768", "1024X768", "-1024x768", "1024x-768", "+1024x768", "1024x768x2",
                            "1024 x768", "15x768", "1024x8193", "0x0", "99999999999999999999x1", "axb", ""}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(game::parse_command_line({"--size", bad}, error));
        EXPECT_NE(error.find("--size"), std::string::npos) << error;
    }
    std::string error;
    // With no argument after it the flag gets its own exact message, unlike an empty string, which
    // is a value and is refused as a bad one.
    EXPECT_FALSE(game::parse_command_line({"--size"}, error));
    EXPECT_EQ(error, "--size needs a value");
}

}  // namespace

namespace {

TEST(CommandLine, monkey_takes_a_positive_number_of_events_and_refuses_anything_else) {
    std::string error;
    const auto cl = game::parse_command_line({"--headless", "--monkey", "100000", "--seed", "13"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->app.monkey_events, 100000);
    EXPECT_EQ(cl->app.seed, 13u);
    // Only plain digits count, so "1e5" is refused although it reads as 100000. The last two are
    // too large: one is just over a thousand million, the other does not fit in 64 bits.
    for (const char* bad : {"0", "-5", "1e5", "ten", "", "1000000001", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(game::parse_command_line({"--monkey", bad}, error));
        EXPECT_NE(error.find("--monkey takes a number of events"), std::string::npos) << error;
    }
    EXPECT_FALSE(game::parse_command_line({"--monkey"}, error));
    EXPECT_EQ(error, "--monkey needs a value");
}

}  // namespace

namespace {

// --log-time takes no value; the log's clock then begins every line with the game time.
TEST(CommandLine, log_time_stamps_each_line_with_the_clock_and_takes_no_value) {
    std::string error;
    const auto cl = game::parse_command_line({"--headless", "--log-time", "--seconds", "2"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->log_time);
    EXPECT_FALSE(game::parse_command_line({}, error)->log_time);
    // The flag consumes nothing, so the "1" is parsed as an option of its own, which is why the
    // message names it and not --log-time.
    EXPECT_FALSE(game::parse_command_line({"--log-time", "1"}, error));
    EXPECT_EQ(error, "unknown option 1");
    EXPECT_FALSE(game::parse_command_line({"--log-time=1"}, error));

    double now = 62.5;
    // The clock is captured by reference and read as each line is written, so changing `now`
    // between calls changes the next stamp.
    const eng::Log::Sink timed = eng::Log::stderr_sink([&now] { return now; });
    testing::internal::CaptureStderr();
    timed(eng::LogLevel::info, "Banner failed to load: next try in 4 s");
    // Three decimals are kept by rounding, not cutting: 3599.9996 must print as 3600.000.
    now = 3599.9996;
    timed(eng::LogLevel::error, "x");
    // A sink made without a clock writes no stamp.
    eng::Log::stderr_sink()(eng::LogLevel::info, "plain");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[62.500] info: Banner failed to load: next try in 4 s\n[3600.000] error: x\ninfo: plain\n");
}

}  // namespace
