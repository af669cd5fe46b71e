// Bounded reads and safe writes: what lies at the path decides, never a planted link.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/file_io.h"
#include "platform/render/image.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file, following links; a file that cannot be opened gives an empty string, which
// differs from both texts expected below.
std::string text_of(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Targets the writer must refuse and leave as they are, and the ones it replaces.
TEST(FileIo, writes_replace_regular_files_and_refuse_links_fifos_folders_and_devices) {
    // The process id keeps test processes running side by side apart, and remove_all clears what
    // an earlier run with the same id may have left.
    const fs::path dir = fs::path(testing::TempDir()) / ("toytrain_file_io_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string victim = (dir / "victim").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // case runs.
    std::ofstream(victim) << "precious";
    struct Case {
        const char* name;
        // Puts the case's target at the given path, which is named after the case.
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
        // symlink_status looks at the link itself; status would follow it to the victim and report
        // a regular file.
        const auto type = fs::symlink_status(path).type();
        std::string error;
        EXPECT_EQ(eng::write_file_atomically(path, "new", error), c.written) << error;
        if (c.written) {
            EXPECT_EQ(text_of(path), "new");
        } else {
            // The link, fifo or folder must still be what it was, so a refusal may not remove or
            // replace the target first.
            EXPECT_EQ(fs::symlink_status(path).type(), type);
            EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_FALSE(eng::write_file_atomically("/dev/full", "x", error)) << "a device is refused, never replaced";
    // Would fail if a regular file had been renamed over the device.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    eng::Image shot;
    shot.width = shot.height = 2;
    // 2 x 2 pixels of 4 bytes each.
    shot.rgba.assign(16, 255);
    // Uses the link the loop above left in place, still pointing at the victim.
    EXPECT_FALSE(eng::write_png((dir / "link").string(), shot, error)) << "a screenshot never goes through a link";
    EXPECT_EQ(text_of(victim), "precious");
    EXPECT_TRUE(eng::write_png((dir / "shot.png").string(), shot, error)) << error;
    // rfind with position 0 tests only the start, so this finds names beginning with a dot. The
    // iterator itself skips "." and "..".
    for (auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().filename().string().rfind(".", 0), 0u) << "no temporary left";
    fs::remove_all(dir);
}

// The temporary file's name is the target's and a few letters more: a target whose name
// leaves no room for them is refused with one line naming it, and nothing is written.
TEST(FileIo, a_target_with_no_room_for_its_temporary_name_is_refused) {
    const fs::path dir = fs::path(testing::TempDir()) / ("toytrain_file_long_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string path = dir.string() + "/";
    while (path.size() < PATH_MAX - 4) path += "a/";
    path += "f";
    std::string error;
    EXPECT_FALSE(eng::write_file_atomically(path, "new", error));
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

// A header read: the first bytes of a regular file, with the whole-file read's refusals.
TEST(FileIo, the_start_of_a_file_is_read_without_the_rest_and_with_the_same_checks) {
    const fs::path dir = fs::path(testing::TempDir()) / ("toytrain_file_start_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        eng::FileRead::Status status;
        std::string got;
        const char* says;
    };
    const std::string big(100, 'x');
    const Case cases[] = {
        {"longer", [](const std::string& p) { std::ofstream(p) << "0123456789"; }, eng::FileRead::Status::ok, "0123", ""},
        {"exactly as long", [](const std::string& p) { std::ofstream(p) << "abcd"; }, eng::FileRead::Status::ok, "abcd", ""},
        {"shorter", [](const std::string& p) { std::ofstream(p) << "ab"; }, eng::FileRead::Status::ok, "ab", ""},
        {"empty", [](const std::string& p) { std::ofstream{p}; }, eng::FileRead::Status::ok, "", ""},
        {"over the limit", [&](const std::string& p) { std::ofstream(p) << big; }, eng::FileRead::Status::failed, "", "larger than 64 bytes"},
        {"missing", [](const std::string&) {}, eng::FileRead::Status::missing, "", "cannot open"},
        {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, eng::FileRead::Status::failed, "", "not a regular file"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, eng::FileRead::Status::failed, "", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        c.make(path);
        std::string out = "left over";
        const eng::FileRead r = eng::read_file_start(path, 64, 4, out);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(out, c.got);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        if (!r.ok()) { EXPECT_EQ(r.error.rfind(path, 0), 0u) << "names the file: " << r.error; }
    }
    fs::remove_all(dir);
}

// One part of a pack: exactly the bytes asked for, or a failure naming the file.
TEST(FileIo, a_part_of_a_file_is_read_exactly_or_not_at_all) {
    const fs::path dir = fs::path(testing::TempDir()) / ("toytrain_file_range_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "pack").string();
    std::ofstream(file) << "0123456789";
    fs::create_directory(dir / "folder");
    struct Case {
        const char* name;
        std::string path;
        std::uint64_t offset;
        std::size_t count;
        eng::FileRead::Status status;
        std::string got;  // what the buffer holds after
        const char* says;
    };
    const Case cases[] = {
        {"middle", file, 3, 4, eng::FileRead::Status::ok, "3456", ""},
        {"up to the end", file, 6, 4, eng::FileRead::Status::ok, "6789", ""},
        {"nothing at the end", file, 10, 0, eng::FileRead::Status::ok, "....", ""},
        {"one past the end", file, 7, 4, eng::FileRead::Status::failed, "....", "shorter than the part"},
        {"starts past the end", file, 11, 0, eng::FileRead::Status::failed, "....", "shorter than the part"},
        {"offset that wraps", file, ~std::uint64_t{0} - 1, 4, eng::FileRead::Status::failed, "....", "shorter than the part"},
        {"missing", (dir / "none").string(), 0, 4, eng::FileRead::Status::missing, "....", "cannot open"},
        {"folder", (dir / "folder").string(), 0, 4, eng::FileRead::Status::failed, "....", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "....";
        const eng::FileRead r = eng::read_file_range(c.path, c.offset, c.count, out.data());
        EXPECT_EQ(r.status, c.status);
        if (r.ok()) {
            EXPECT_EQ(out, c.got);
        } else {
            EXPECT_EQ(r.error.rfind(c.path, 0), 0u) << "names the file: " << r.error;
        }
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
    fs::remove_all(dir);
}

}  // namespace
