// The depot's memory in the settings store: one checked integer per slot, newest first, the
// last 30 kept, anything that is not a good build of its slot left out with one error line.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <unistd.h>

#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "state/depot_store.h"

namespace fs = std::filesystem;

namespace {

struct Pair {
    int engine, wagon;
    bool operator==(const Pair&) const = default;
};

std::vector<Pair> pairs(const std::vector<depot::Build>& builds) {
    std::vector<Pair> out;
    for (const depot::Build& b : builds) out.push_back({b.engine, b.wagon});
    return out;
}

int depot_keys(const eng::Settings& s) {
    int n = 0;
    for (auto& [key, value] : s.all()) n += key.rfind("Depot", 0) == 0;
    return n;
}

TEST(DepotStore, the_format_is_pinned_version_serial_colours_and_a_check_of_the_slot) {
    // Version 1, serial 5, red engine (3), green wagon (1), in slot 2.
    EXPECT_EQ(depot::encode({3, 1, 5}, 2), 268459290);
    EXPECT_EQ(depot::encode({0, 0, 1}, 1), 268439748);
    depot::Build b;
    std::string why;
    ASSERT_TRUE(depot::decode(268459290, 2, b, why)) << why;
    EXPECT_EQ(b.engine, 3);
    EXPECT_EQ(b.wagon, 1);
    EXPECT_EQ(b.serial, 5);
    EXPECT_EQ(depot::slot_key(30), "Depot30");
}

TEST(DepotStore, builds_read_newest_first_in_their_colours) {
    eng::MemorySettings s;
    depot::add(s, 0, 1);
    depot::add(s, 3, 2);
    depot::add(s, 2, 3);
    EXPECT_EQ(pairs(depot::read(s)), (std::vector<Pair>{{2, 3}, {3, 2}, {0, 1}}));
    EXPECT_EQ(s.get("Depot1"), depot::encode({0, 1, 1}, 1)) << "the first build takes the first slot";
}

TEST(DepotStore, the_31st_build_replaces_the_oldest_and_30_are_kept) {
    eng::MemorySettings s;
    for (int i = 1; i <= 31; ++i) depot::add(s, i % 4, (i / 4) % 4);
    const std::vector<depot::Build> kept = depot::read(s);
    ASSERT_EQ(kept.size(), 30u);
    EXPECT_EQ(kept.front().serial, 31);
    EXPECT_EQ(kept.back().serial, 2) << "build 1 went";
    EXPECT_EQ(depot_keys(s), 30);
    EXPECT_EQ(s.get("Depot1"), depot::encode({3, 3, 31}, 1)) << "into the oldest's slot";
    depot::add(s, 1, 1);
    EXPECT_EQ(depot::read(s).back().serial, 3);
}

TEST(DepotStore, hostile_entries_are_left_out_each_with_one_error_line_naming_its_key) {
    struct Case {
        const char* label;
        int value;
        const char* says;
    };
    const int good = depot::encode({1, 2, 7}, 3);
    const Case cases[] = {
        {"negative", -5, "Depot3 is negative"},
        {"a plain number of another game", 7, "Depot3 has version 0, not 1"},
        {"a later version", good + (1 << 28), "Depot3 has version 2, not 1"},
        {"the largest integer", INT_MAX, "Depot3 has version 7, not 1"},
        {"one bit flipped", good ^ (1 << 14), "Depot3 fails its check"},
        {"copied from another slot", depot::encode({1, 2, 7}, 4), "Depot3 fails its check"},
        {"serial number 0", depot::encode({1, 2, 0}, 3), "Depot3 has serial number 0"},
        {"the serial of another slot", depot::encode({1, 2, 1}, 3), "Depot3 repeats the serial number of Depot1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        eng::MemorySettings s;
        s.set("Depot1", depot::encode({0, 0, 1}, 1));
        s.set("Depot2", depot::encode({3, 3, 2}, 2));
        s.set("Depot3", c.value);
        eng::LogCapture log;
        EXPECT_EQ(pairs(depot::read(s)), (std::vector<Pair>{{3, 3}, {0, 0}})) << "the good ones still there";
        const auto errors = log.texts(eng::LogLevel::error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        // The next build takes the refused slot: nothing good is overwritten.
        depot::add(s, 2, 2);
        EXPECT_EQ(pairs(depot::read(s)), (std::vector<Pair>{{2, 2}, {3, 3}, {0, 0}}));
        EXPECT_EQ(s.get("Depot3"), depot::encode({2, 2, 3}, 3));
    }
}

TEST(DepotStore, colours_out_of_range_are_kept_inside_and_serials_that_run_out_are_renumbered_in_order) {
    eng::MemorySettings s;
    s.set("Depot5", depot::encode({1, 1, depot::kMaxSerial - 1}, 5));
    s.set("Depot9", depot::encode({2, 2, depot::kMaxSerial}, 9));
    depot::add(s, 7, -1);
    const std::vector<depot::Build> kept = depot::read(s);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(pairs(kept), (std::vector<Pair>{{3, 0}, {2, 2}, {1, 1}}));
    EXPECT_EQ(kept[0].serial, 3);
    EXPECT_EQ(kept[1].serial, 2);
    EXPECT_EQ(kept[2].serial, 1);
}

TEST(DepotStore, builds_survive_a_restart_through_the_settings_file) {
    const fs::path dir = fs::temp_directory_path() / ("toytrain_depot_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "settings.txt").string();
    {
        eng::FileSettings s(path);
        depot::add(s, 1, 3);
        depot::add(s, 2, 0);
    }
    eng::FileSettings again(path);
    EXPECT_EQ(pairs(depot::read(again)), (std::vector<Pair>{{2, 0}, {1, 3}}));
    fs::remove_all(dir);
}

}  // namespace
