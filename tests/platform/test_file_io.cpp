// Bounded reads and safe writes: what lies at the path decides, never a planted link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/file_io.h"
#include "platform/render/image.h"

namespace fs = std::filesystem;

namespace {

std::string text_of(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Targets the writer must refuse and leave as they are, and the ones it replaces.
TEST(FileIo, writes_replace_regular_files_and_refuse_links_fifos_folders_and_devices) {
    const fs::path dir = fs::path(testing::TempDir()) / ("toytrain_file_io_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string victim = (dir / "victim").string();
    std::ofstream(victim) << "precious";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool written;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, true},
        {"regular", [](const std::string& p) { std::ofstream(p) << "old"; }, true},
        {"link", [&](const std::string& p) { fs::create_symlink(victim, p); }, false},
        {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, false},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        c.make(path);
        const auto type = fs::symlink_status(path).type();
        std::string error;
        EXPECT_EQ(eng::write_file_atomically(path, "new", error), c.written) << error;
        if (c.written) {
            EXPECT_EQ(text_of(path), "new");
        } else {
            EXPECT_EQ(fs::symlink_status(path).type(), type);
            EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_FALSE(eng::write_file_atomically("/dev/full", "x", error)) << "a device is refused, never replaced";
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    eng::Image shot;
    shot.width = shot.height = 2;
    shot.rgba.assign(16, 255);
    EXPECT_FALSE(eng::write_png((dir / "link").string(), shot, error)) << "a screenshot never goes through a link";
    EXPECT_EQ(text_of(victim), "precious");
    EXPECT_TRUE(eng::write_png((dir / "shot.png").string(), shot, error)) << error;
    for (auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().filename().string().rfind(".", 0), 0u) << "no temporary left";
    fs::remove_all(dir);
}

}  // namespace
