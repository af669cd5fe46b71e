#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/base/log.h"
#include "platform/base/settings.h"

namespace fs = std::filesystem;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("toytrain_settings_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.txt").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    fs::path dir;
    std::string path;
};

TEST_F(SettingsFile, absent_key_reads_zero_and_values_survive_a_restart) {
    {
        eng::FileSettings s(path);
        EXPECT_EQ(s.get("ConsentSet"), 0);
        EXPECT_FALSE(s.has("ConsentSet"));
        s.set("ConsentSet", 0);
        s.set("PrivacyPanelShownOnce", 1);
    }
    eng::FileSettings again(path);
    EXPECT_TRUE(again.has("ConsentSet"));
    EXPECT_EQ(again.get("ConsentSet"), 0);
    EXPECT_EQ(again.get("PrivacyPanelShownOnce"), 1);
    EXPECT_FALSE(fs::exists(path + ".tmp")) << "the temporary file is renamed over the old one";
}

TEST_F(SettingsFile, corrupt_file_reads_as_empty_with_one_error_line) {
    const char* corrupt[] = {"ConsentSet=1\ngarbage\n", "ConsentSet=abc\n", "=3\n", "ConsentSet=99999999999\n"};
    for (const char* text : corrupt) {
        SCOPED_TRACE(text);
        write(text);
        eng::LogCapture capture;
        eng::FileSettings s(path);
        EXPECT_TRUE(s.all().empty());
        EXPECT_EQ(capture.texts(eng::LogLevel::error).size(), 1u);
    }
}

TEST(SettingsText, round_trips_negative_and_extreme_values) {
    const std::map<std::string, int> values{{"a", -5}, {"b", 2147483647}, {"c d", 0}};
    std::map<std::string, int> back;
    std::string error;
    ASSERT_TRUE(eng::settings_from_text(eng::settings_to_text(values), back, error)) << error;
    EXPECT_EQ(back, values);
}

}  // namespace
