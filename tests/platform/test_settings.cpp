#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "support/heap_count.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own empty folder and a path inside it where no file exists yet, so a test that
// calls neither write() nor its own setup starts from an absent file.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep apart tests that run at the same time in
        // several processes.
        dir = fs::temp_directory_path() / ("toytrain_settings_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a run that died before TearDown could
        // still hold an old settings file.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.txt").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode lets "\r\n" and a NUL byte reach the disk unchanged. The temporary stream closes
    // at the end of the statement, so the text is complete before a store opens it.
    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    fs::path dir;
    std::string path;
};

TEST_F(SettingsFile, absent_key_reads_zero_and_values_survive_a_restart) {
    {
        eng::FileSettings s(path);
        EXPECT_EQ(s.get("ConsentSet"), 0);
        EXPECT_FALSE(s.has("ConsentSet"));
        // get() already returned 0 for the absent key, yet this write must count: after the
        // restart has() has to tell a stored 0 from a key that was never set.
        s.set("ConsentSet", 0);
        s.set("PrivacyPanelShownOnce", 1);
    }
    eng::FileSettings again(path);
    EXPECT_TRUE(again.has("ConsentSet"));
    EXPECT_EQ(again.get("ConsentSet"), 0);
    EXPECT_EQ(again.get("PrivacyPanelShownOnce"), 1);
    EXPECT_FALSE(fs::exists(path + ".tmp")) << "the temporary file is renamed over the old one";
}

// A rule is a key with its lowest and highest value. ConsentSet takes 0 or 1;
// PrivacyPanelShownOnce takes just 1, so a stored 0 is refused like any other value out of range.
const std::vector<eng::SettingsRule> kRules{{"ConsentSet", 0, 1}, {"PrivacyPanelShownOnce", 1, 1}};

// Each file as a careless hand or a bad disk leaves it: what is read, and the one line said.
TEST_F(SettingsFile, bad_lines_are_left_out_with_one_error_line_and_the_good_keys_kept) {
    struct Case {
        std::string text;
        eng::SettingsValues kept;
        const char* said;  // part of the one error line; nullptr: nothing said
    };
    const Case cases[] = {
        {"ConsentSet=1\r\nPrivacyPanelShownOnce=1\r\n", {{"ConsentSet", 1}, {"PrivacyPanelShownOnce", 1}}, nullptr},
        {"ConsentSet=1\ngarbage\nPrivacyPanelShownOnce=1\n", {{"ConsentSet", 1}, {"PrivacyPanelShownOnce", 1}},
         "line 2 is not key=value"},
        {"ConsentSet=-7\nPrivacyPanelShownOnce=1\n", {{"PrivacyPanelShownOnce", 1}},
         "line 1 sets ConsentSet to -7, which it cannot hold (0 to 1)"},
        {"PrivacyPanelShownOnce=0\n", {}, "PrivacyPanelShownOnce to 0"},
        {"ConsentSet=abc\n=3\nConsentSet=99999999999\n", {}, "line 1 has no integer value (and 2 more lines)"},
        {"RatingPrompt.Events=2147483647\n", {{"RatingPrompt.Events", 2147483647}}, nullptr},  // no rule here
        {std::string("\0\x01\xff", 3), {}, "line 1 is not key=value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write(c.text);
        eng::LogCapture capture;
        eng::FileSettings s(path, kRules);
        EXPECT_EQ(s.all(), c.kept);
        const auto errors = capture.texts(eng::LogLevel::error);
        // Must be an ASSERT: the checks below index errors[0], which does not exist if nothing was
        // logged.
        ASSERT_EQ(errors.size(), c.said ? 1u : 0u);
        if (c.said) {
            EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(c.said), std::string::npos) << errors[0];
        }
        // Bad lines do not turn saving off; that is kept for a file that could not be read at all.
        EXPECT_TRUE(s.saving());
    }
}

// A file that is there but cannot be read is never overwritten: the keys in it stay for the
// next run that can read them. The store keeps this run's changes in memory and says so once.
TEST_F(SettingsFile, a_file_it_cannot_read_is_left_alone_and_the_store_lives_in_memory) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* said;
    };
    const Case cases[] = {
        {"50 MB of valid lines",
         [](const std::string& p) {
             std::ofstream out(p, std::ios::binary);
             for (int i = 0; i < 2'500'000; ++i) out << "ConsentSet=1\nk" << i % 10 << "=5\n";
         },
         "larger than 65536 bytes"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "not a regular file"},
        {"a FIFO (would block a plain open)", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
        {"no permission to read",
         [](const std::string& p) {
             std::ofstream(p) << "ConsentSet=1\n";
             fs::permissions(p, fs::perms::none);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        c.make(path);
        if (std::string(c.what) == "no permission to read" && ::geteuid() == 0) continue;  // root reads anything
        const auto before = fs::symlink_status(path);
        const auto size = fs::is_regular_file(before) ? fs::file_size(path) : 0;
        eng::LogCapture capture;
        eng::FileSettings s(path, kRules);
        EXPECT_FALSE(s.saving());
        for (int i = 0; i < 3; ++i) s.set("ConsentSet", i % 2);
        EXPECT_EQ(s.get("ConsentSet"), 0);  // this run's value, in memory
        const auto errors = capture.texts(eng::LogLevel::error);
        ASSERT_EQ(errors.size(), 1u) << "said once, not once per write";
        EXPECT_NE(errors[0].find(c.said), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("leaving the file as it is"), std::string::npos) << errors[0];
        EXPECT_EQ(fs::symlink_status(path).type(), before.type());
        if (size) { EXPECT_EQ(fs::file_size(path), size); }
        std::error_code ignored;
        fs::permissions(path, fs::perms::owner_all, ignored);
        for (auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path(), fs::path(path)) << "no temporary file left behind";
    }
}

// Writes go through a fresh temporary file: a link planted where the old code wrote its
// ".tmp" is never followed, and a link in place of the file itself is refused.
TEST_F(SettingsFile, planted_links_are_never_followed) {
    const std::string victim = (dir / "victim.txt").string();
    std::ofstream(victim) << "precious\n";
    fs::create_symlink(victim, path + ".tmp");
    {
        eng::FileSettings s(path, kRules);
        s.set("ConsentSet", 1);
        EXPECT_TRUE(s.saving());
    }
    // A new store reads the value from disk, which shows the save went through although the ".tmp"
    // name was taken by the link.
    EXPECT_EQ(eng::FileSettings(path, kRules).get("ConsentSet"), 1);
    std::ifstream in(victim);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "precious\n");

    fs::remove(path);
    fs::create_symlink(victim, path);
    // The capture starts here so that the count at the end covers the second half alone. Reading
    // goes through the link and meets the victim's text, which is not key=value; saving is then
    // refused, and the second set() adds no further line.
    eng::LogCapture capture;
    eng::FileSettings s(path, kRules);
    s.set("ConsentSet", 0);
    s.set("ConsentSet", 1);
    EXPECT_TRUE(fs::is_symlink(path)) << "the link is refused, not replaced";
    std::ifstream again(victim);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "precious\n");
    EXPECT_EQ(capture.texts(eng::LogLevel::error).size(), 2u);  // the victim's unreadable line, one refusal
}

// A save killed before its rename leaves ".settings.txt.XXXXXX" behind: the next start removes
// those, and only those: a link, a file with a second name, another user's, another file's,
// a folder, or one a save in progress may be writing now are left as they are.
TEST_F(SettingsFile, temporary_files_an_interrupted_save_left_are_removed_and_nothing_else) {
    const std::string victim = (dir / "victim.txt").string();
    std::ofstream(victim) << "precious\n";
    write("Stars=3\n");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool removed;
    };
    const auto file = [](const fs::path& p) { std::ofstream(p) << "Stars=1\n"; };
    const Case cases[] = {
        {".settings.txt.AbC123", file, true},
        {".settings.txt.zz9Q0x", file, true},
        {".settings.txt.AbC12", file, false},
        {".settings.txt.AbC1234", file, false},
        {".settings.txt.Ab-123", file, false},
        {".other.txt.AbC123", file, false},
        {".settings.txt.LnK123", [&](const fs::path& p) { fs::create_symlink(victim, p); }, false},
        {".settings.txt.HrD123", [&](const fs::path& p) { fs::create_hard_link(victim, p); }, false},
        {".settings.txt.DiR123", [](const fs::path& p) { fs::create_directory(p); }, false},
        {".settings.txt.UiD123", [&](const fs::path& p) {
             file(p);
             EXPECT_EQ(::chown(p.c_str(), 4321, 4321), 0);
         }, false},
    };
    // Two minutes old, links included; one more made just now, as by a save in progress.
    const timespec old_times[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
    for (const Case& c : cases) {
        c.make(dir / c.name);
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / c.name).c_str(), old_times, AT_SYMLINK_NOFOLLOW), 0) << c.name;
    }
    file(dir / ".settings.txt.NoW123");
    ASSERT_EQ(::utimensat(AT_FDCWD, victim.c_str(), old_times, 0), 0);

    eng::LogCapture log;
    eng::FileSettings s(path, kRules);
    EXPECT_EQ(s.get("Stars"), 3);
    for (const Case& c : cases) EXPECT_EQ(!fs::exists(fs::symlink_status(dir / c.name)), c.removed) << c.name;
    EXPECT_TRUE(fs::exists(dir / ".settings.txt.NoW123")) << "a minute has not passed";
    std::ifstream in(victim);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "precious\n");
    EXPECT_TRUE(log.texts(eng::LogLevel::error).empty());
    EXPECT_TRUE(log.contains("settings: removed 2 temporary file(s) an interrupted save left"));
}

// A folder that cannot be written (read-only, or gone): the game plays on from memory, says
// so once, and saves again once it can.
TEST_F(SettingsFile, a_save_that_fails_is_said_once_and_retried_on_the_next_change) {
    // With the folder gone both the settings file and a temporary file beside it are impossible,
    // so the two set() calls below fail to save.
    fs::remove_all(dir);
    eng::LogCapture capture;
    eng::FileSettings s(path, kRules);
    s.set("ConsentSet", 1);
    s.set("PrivacyPanelShownOnce", 1);
    EXPECT_EQ(capture.texts(eng::LogLevel::error).size(), 1u);
    EXPECT_NE(capture.texts(eng::LogLevel::error)[0].find("cannot save"), std::string::npos);
    fs::create_directories(dir);
    // This one change has to write the whole set of values: PrivacyPanelShownOnce was set while
    // saving failed and would be missing from the file if just the changed key were written.
    s.set("ConsentSet", 0);
    EXPECT_EQ(eng::FileSettings(path, kRules).all(), (eng::SettingsValues{{"ConsentSet", 0}, {"PrivacyPanelShownOnce", 1}}));
}

// A tap in play stores a key for the first time (the privacy panel's OK), changes one (a
// sound switch) or takes one away: none of it may allocate, the file's save included, and the
// file then holds exactly what the store does.
TEST_F(SettingsFile, keys_stored_changed_and_removed_in_play_allocate_nothing) {
    const std::string long_key(eng::Settings::kKeyRoom, 'k');  // as long as a new key's room
    eng::MemorySettings memory;
    eng::FileSettings file(path);
    for (eng::Settings* s : {static_cast<eng::Settings*>(&memory), static_cast<eng::Settings*>(&file)}) {
        SCOPED_TRACE(s == &memory ? "memory" : "file");
        s->set("SoundsOff", 1);  // a key there already
        test_support::HeapCount count;
        s->set("ConsentSet", 1);
        s->set("PrivacyPanelShownOnce", 1);
        s->set(long_key, -2147483647 - 1);
        s->set("SoundsOff", 0);
        s->remove("ConsentSet");
        s->set("ConsentSet", 0);
        EXPECT_EQ(count.allocations(), 0);
        EXPECT_EQ(s->all(), (eng::SettingsValues{{"ConsentSet", 0}, {"PrivacyPanelShownOnce", 1}, {"SoundsOff", 0},
                                                 {long_key, -2147483647 - 1}}));
    }
    EXPECT_EQ(eng::FileSettings(path).all(), file.all());
}

// Past the entries made ahead (more new keys than that, longer keys than their room) the
// store allocates as any map does, and still keeps every key.
TEST_F(SettingsFile, more_and_longer_keys_than_the_room_made_ahead_are_all_kept) {
    eng::FileSettings s(path);
    eng::SettingsValues expected;
    for (std::size_t i = 0; i < eng::Settings::kSpareKeys + 5; ++i) {
        const std::string key = "key" + std::to_string(i) + std::string(i % 3 ? 0 : eng::Settings::kKeyRoom * 2, 'x');
        s.set(key, static_cast<int>(i));
        expected[key] = static_cast<int>(i);
        if (i % 4 == 1) {
            s.remove(key);
            expected.erase(key);
        }
    }
    EXPECT_EQ(s.all(), expected);
    EXPECT_EQ(eng::FileSettings(path).all(), expected);
}

// Goes straight through the two text functions without a file. The values cover a minus sign, the
// largest 32-bit int and a key with a space in it.
TEST(SettingsText, round_trips_negative_and_extreme_values) {
    const eng::SettingsValues values{{"a", -5}, {"b", 2147483647}, {"c d", 0}};
    eng::SettingsValues back;
    std::string error;
    ASSERT_TRUE(eng::settings_from_text(eng::settings_to_text(values), back, error)) << error;
    EXPECT_EQ(back, values);
}

}  // namespace
