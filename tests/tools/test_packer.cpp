// The packer as a program on a small content folder: scenery a scene names as passed by gets
// pages of its own, marked to be uploaded when drawn and released out of view; a list that
// another scene, the scene's code or nothing at all would count on is refused with one line
// naming the scene file, and nothing is written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/render/image.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Atlas "a" (64x64): frames x, y and z apart from each other. Scene 1 shows x and y, scene 2 z.
class Packer : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("toytrain_packer_" + std::to_string(getpid()));
        fs::create_directories(root_ / "content/atlases");
        fs::create_directories(root_ / "content/scenes");
        write("content/atlases/a.json", R"({"image": "a.png", "frames": {"x": {"x": 1, "y": 1, "w": 8, "h": 8},
            "y": {"x": 33, "y": 1, "w": 8, "h": 8}, "z": {"x": 1, "y": 33, "w": 8, "h": 8}}})");
        eng::Image img{64, 64, std::vector<std::uint8_t>(64 * 64 * 4)};
        for (std::size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<std::uint8_t>((i * 37 + i / 256) | 3);
        std::string error;
        ASSERT_TRUE(eng::write_png((root_ / "content/atlases/a.png").string(), img, error)) << error;
        write("content/scenes/2.json", scene("z", ""));
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
    static std::string scene(const std::string& frames, const std::string& passing) {
        std::string objects;
        for (char f : frames)
            objects += std::string(objects.empty() ? "" : ", ") + R"({"name": "o)" + f + R"(", "sprite": {"atlas": "a", "frame": ")" + f + "\"}}";
        return "{" + (passing.empty() ? "" : R"("frames_in_passing": )" + passing + ", ") + R"("objects": [)" + objects + "]}";
    }
    // Runs the packer; its status, and what it said in `said`.
    int pack(std::string& said) {
        const fs::path err = root_ / "said.txt";
        const std::string cmd = std::string("'") + TOYTRAIN_PACKATLAS + "' '" + (root_ / "content").string() + "' '" +
                                (root_ / "packs").string() + "' 2> '" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        std::ifstream in(err);
        std::stringstream s;
        s << in.rdbuf();
        said = s.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path root_;
};

TEST_F(Packer, frames_in_passing_get_pages_of_their_own_uploaded_when_drawn_and_released_out_of_view) {
    write("content/scenes/1.json", scene("xy", R"([["a/y"]])"));
    std::string said;
    ASSERT_EQ(pack(said), 0) << said;
    std::ifstream in(root_ / "packs/index.json");
    const json index = json::parse(in);
    const json& frames = index["atlases"]["a"]["frames"];
    const json& pages = index["atlases"]["a"]["pages"];
    const std::string y_page = pages[frames["y"][0].get<int>()]["file"];
    EXPECT_NE(frames["x"][0], frames["y"][0]) << "shown by the same scene, but y comes and goes";
    EXPECT_EQ(index["in_passing"], json::array({y_page}));
    EXPECT_NE(std::find(index["on_draw"].begin(), index["on_draw"].end(), y_page), index["on_draw"].end());
    const json& one = index["scenes"]["1"];
    EXPECT_NE(std::find(one.begin(), one.end(), y_page), one.end()) << "still one of scene 1's pages";
    EXPECT_EQ(index["scenes"]["2"].size(), 1u);
}

// The browser starts the game on the pages of what a scene shows first, and fetches those of
// what it shows next right behind them: those pages hold nothing else, and stay the scene's
// pages, uploaded with it.
TEST_F(Packer, frames_a_scene_shows_first_get_pages_of_their_own) {
    // w beside x, so that the two share a page unless one of them is shown first.
    write("content/atlases/a.json", R"({"image": "a.png", "frames": {"x": {"x": 1, "y": 1, "w": 8, "h": 8},
        "w": {"x": 10, "y": 1, "w": 8, "h": 8}, "y": {"x": 33, "y": 1, "w": 8, "h": 8}, "z": {"x": 1, "y": 33, "w": 8, "h": 8}}})");
    const auto packed = [&](const std::string& first) {
        write("content/scenes/1.json", "{" + first + R"("objects": [{"name": "ox", "sprite": {"atlas": "a", "frame": "x"}},
            {"name": "ow", "sprite": {"atlas": "a", "frame": "w"}}]})");
        std::string said;
        EXPECT_EQ(pack(said), 0) << said;
        std::ifstream in(root_ / "packs/index.json");
        return json::parse(in);
    };
    const json together = packed("");
    EXPECT_EQ(together["atlases"]["a"]["frames"]["x"][0], together["atlases"]["a"]["frames"]["w"][0]);
    const json index = packed(R"("frames_first": ["a/w"], )");
    const json& frames = index["atlases"]["a"]["frames"];
    EXPECT_NE(frames["x"][0], frames["w"][0]) << "shown by the same scene, but w first";
    EXPECT_EQ(index["scenes"]["1"].size(), 2u);
    EXPECT_EQ(index["on_draw"], json::array());
    // What it shows next is apart too, fetched behind the first; a frame in both lists is first.
    for (const char* early : {R"("frames_next": ["a/w"], )", R"("frames_first": ["a/x"], "frames_next": ["a/w", "a/x"], )"}) {
        const json next = packed(early);
        EXPECT_NE(next["atlases"]["a"]["frames"]["x"][0], next["atlases"]["a"]["frames"]["w"][0]) << early;
        EXPECT_EQ(next["scenes"]["1"].size(), 2u) << early;
    }
    std::string said;

    write("content/scenes/1.json", R"({"frames_first": ["a/nope"], "objects": []})");
    EXPECT_EQ(pack(said), 1);
    EXPECT_NE(said.find(R"(1.json: frames_first: expected "atlas/frame" of a known atlas, got "a/nope")"), std::string::npos) << said;
}

TEST_F(Packer, a_list_of_frames_in_passing_no_scene_can_count_on_is_refused_in_one_line_and_nothing_is_written) {
    struct Case {
        const char* scene1;
        const char* scene2;  // empty: as set up (z only)
        const char* said;
    };
    const Case cases[] = {
        {R"([["a/y"]])", "yz", "1.json: frames_in_passing: a/y is shown by other scenes too"},
        {R"([["a/z"]])", "", "1.json: frames_in_passing: a/z is not shown by this scene"},
        {R"([["a/y"], ["a/y"]])", "", "1.json: frames_in_passing: a/y is named twice"},
        {R"([["a/nope"]])", "", R"(1.json: frames_in_passing: expected "atlas/frame" of a known atlas, got "a/nope")"},
        {R"(["a/y"])", "", R"(1.json: frames_in_passing: expected lists of "atlas/frame", got "a/y")"},
        {R"([[]])", "", R"(1.json: frames_in_passing: expected lists of "atlas/frame", got [])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene1);
        fs::remove_all(root_ / "packs");
        write("content/scenes/1.json", scene("xy", c.scene1));
        write("content/scenes/2.json", scene(*c.scene2 ? c.scene2 : "z", ""));
        std::string said;
        EXPECT_EQ(pack(said), 1);
        EXPECT_EQ(said.rfind("packatlas: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_FALSE(fs::exists(root_ / "packs/index.json"));
    }
}

}  // namespace
