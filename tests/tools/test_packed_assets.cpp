// Packed pages from the file to the texture: a page file that is not what it says is refused
// with a line naming the file and what is wrong; a scene's pages come up as it loads and the
// pages no longer shown go.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/base/file_io.h"
#include "platform/base/log.h"
#include "platform/render/assets.h"
#include "platform/render/page_file.h"

namespace {

namespace fs = std::filesystem;

eng::Image pattern(int w, int h) {
    eng::Image img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (std::size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return img;
}

std::string page_bytes(const eng::Image& img) {
    std::string bytes, error;
    EXPECT_TRUE(eng::encode_page(img, 3, bytes, error)) << error;
    return bytes;
}

TEST(PageFile, a_page_comes_back_as_it_was_packed) {
    const eng::Image img = pattern(8, 4);
    eng::Image out;
    std::string error;
    ASSERT_TRUE(eng::decode_page(page_bytes(img), out, error)) << error;
    EXPECT_EQ(out.width, 8);
    EXPECT_EQ(out.height, 4);
    EXPECT_EQ(out.rgba, img.rgba);
}

TEST(PageFile, broken_pages_are_refused_and_say_which_part_is_wrong) {
    const std::string good = page_bytes(pattern(8, 4));
    const std::string other = page_bytes(pattern(4, 4));
    auto with_size = [&](std::uint32_t w, std::uint32_t h) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<char>(w >> (8 * i)), b[12 + i] = static_cast<char>(h >> (8 * i));
        return b;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "header: not an atlas page"},
        {"a PNG", "\x89PNG\r\n\x1a\n" + good.substr(8), "header: not an atlas page"},
        {"zero wide", with_size(0, 4), "header: size 0x4"},
        {"too tall", with_size(8, 9000), "header: size 8x9000"},
        {"header says more pixels than the frame holds", with_size(8, 8), "pixels: the compressed frame does not hold 8x8"},
        {"an 8x4 header on a 4x4 frame", good.substr(0, 16) + other.substr(16), "pixels: the compressed frame does not hold 8x4"},
        {"cut short", good.substr(0, good.size() - 5), "pixels:"},
        {"header only", good.substr(0, 16), "pixels:"},
        {"garbage after the frame", good + "junk", "pixels:"},
    };
    for (const Case& c : cases) {
        eng::Image out = pattern(2, 2);
        const eng::Image before = out;
        std::string error;
        EXPECT_FALSE(eng::decode_page(c.bytes, out, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(out.rgba, before.rgba) << c.name << ": left untouched";
    }
}

// A content folder with one atlas "a" (16x16, frames "left" and "right") whose pages are
// written by the test: page 0 for scene 1, page 1 for scene 2.
class PackedAssets : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("toytrain_packed_assets_" + std::to_string(getpid()));
        fs::create_directories(root_ / "content" / "atlases");
        fs::create_directories(root_ / "packs");
        write("content/atlases/a.json", R"({"image": "a.png", "frames": {
            "left": {"x": 1, "y": 1, "w": 4, "h": 4}, "right": {"x": 9, "y": 9, "w": 4, "h": 4}}})");
        std::string error;
        ASSERT_TRUE(eng::write_png((root_ / "content/atlases/a.png").string(), pattern(16, 16), error)) << error;
        write("packs/a.0.page", page_bytes(pattern(8, 8)));
        write("packs/a.1.page", page_bytes(pattern(8, 8)));
        write_index(R"({"version": 1, "atlases": {"a": {"width": 16, "height": 16,
            "pages": [{"file": "a.0.page", "width": 8, "height": 8, "repeat": true},
                      {"file": "a.1.page", "width": 8, "height": 8, "repeat": true}],
            "frames": {"left": [0, false], "right": [1, true]}}},
            "scenes": {"1": ["a.0.page"], "2": ["a.1.page"], "3": ["a.0.page", "a.1.page"]}})");
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& rel, const std::string& bytes) {
        std::ofstream(root_ / rel, std::ios::binary) << bytes;
    }
    void write_index(const std::string& text) { write("packs/index.json", text); }

    // Textures as a renderer would make them, counted.
    std::unique_ptr<eng::Assets> assets() {
        auto a = std::make_unique<eng::Assets>((root_ / "content").string(), (root_ / "packs").string());
        a->set_textures(
            [this](const eng::Image& img, bool, bool premultiplied) {
                made_.push_back({img.width, premultiplied});
                live_.insert(++next_);
                return next_;
            },
            [this](eng::TextureId id) { live_.erase(id); });
        return a;
    }

    fs::path root_;
    struct Made {
        int width;
        bool premultiplied;
    };
    std::vector<Made> made_;
    std::set<eng::TextureId> live_;
    eng::TextureId next_ = 0;
};

TEST_F(PackedAssets, a_scene_brings_its_pages_and_the_next_scene_releases_the_ones_it_does_not_show) {
    auto a = assets();
    a->enter_scene(1);
    eng::Atlas* atlas = a->atlas("a");
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->pages.size(), 2u);
    EXPECT_EQ(live_.size(), 1u);
    EXPECT_NE(atlas->pages[0].texture, 0u);
    EXPECT_EQ(atlas->pages[1].texture, 0u);
    EXPECT_TRUE(atlas->frame(atlas->find("right")).opaque) << "opacity comes from the index";
    EXPECT_EQ(atlas->frame(atlas->find("right")).page, 1);

    a->enter_scene(3);  // both: the first stays as it is
    EXPECT_EQ(live_.size(), 2u);
    EXPECT_EQ(made_.size(), 2u);
    a->enter_scene(2);
    EXPECT_EQ(live_.size(), 1u);
    EXPECT_EQ(atlas->pages[0].texture, 0u) << "scene 2 does not show page 0";
    EXPECT_TRUE(a->unlisted_pages().empty());

    // Drawn anyway (a frame the packer was not told about): loaded, and told.
    EXPECT_NE(atlas->texture(atlas->frame(atlas->find("left"))), 0u);
    ASSERT_EQ(a->unlisted_pages().size(), 1u);
    EXPECT_EQ(a->unlisted_pages()[0], "a.0.page in scene 2");
    for (const Made& m : made_) EXPECT_TRUE(m.premultiplied) << "packed pages upload as they are";
}

// The browser gets the pages and the atlas descriptions but not the PNGs: the index's size
// stands in for the image's; without an index that packs the atlas, a missing PNG is an error.
TEST_F(PackedAssets, an_atlas_shipped_without_its_png_loads_from_the_index) {
    fs::remove(root_ / "content/atlases/a.png");
    auto a = assets();
    a->enter_scene(1);
    eng::LogCapture log;
    eng::Atlas* atlas = a->atlas("a");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->image_width, 16);
    EXPECT_EQ(atlas->image_height, 16);
    ASSERT_EQ(atlas->pages.size(), 2u);
    EXPECT_NE(atlas->pages[0].texture, 0u);
    EXPECT_TRUE(log.texts(eng::LogLevel::error).empty());

    write_index(R"({"version": 1, "atlases": {}, "scenes": {}})");
    auto unpacked = assets();
    std::string error;
    EXPECT_EQ(unpacked->atlas("a", &error), nullptr);
    EXPECT_NE(error.find("image: cannot read"), std::string::npos) << error;
}

TEST_F(PackedAssets, pages_decoded_ahead_are_the_ones_uploaded) {
    auto a = assets();
    a->enter_scene(1);
    a->prefetch(std::vector<int>{2});
    for (int i = 0; i < 1000 && !a->prefetch_done(); ++i) {
        a->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(a->prefetch_done());
    fs::remove(root_ / "packs/a.1.page");  // only the decoded copy can bring it now
    a->enter_scene(2);
    EXPECT_NE(a->atlas("a")->pages[1].texture, 0u);
}

// Page 1 picked by code (as a colour's pages are): read ahead as its file's bytes, decoded and
// uploaded only when first drawn; page 0 decoded ahead and freed once uploaded.
class OnDrawPages : public PackedAssets {
protected:
    void SetUp() override {
        PackedAssets::SetUp();
        write_index(R"({"version": 1, "atlases": {"a": {"width": 16, "height": 16,
            "pages": [{"file": "a.0.page", "width": 8, "height": 8, "repeat": true},
                      {"file": "a.1.page", "width": 8, "height": 8, "repeat": true}],
            "frames": {"left": [0, false], "right": [1, true]}}},
            "on_draw": ["a.1.page"],
            "scenes": {"1": ["a.0.page"], "2": ["a.1.page"], "3": ["a.0.page", "a.1.page"], "4": []}})");
    }
    void read_ahead(eng::Assets& a, int scene) {
        a.prefetch(std::vector<int>{scene});
        for (int i = 0; i < 1000 && !a.prefetch_done(); ++i) {
            a.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(a.prefetch_done());
    }
    std::size_t file_size(const char* rel) { return fs::file_size(root_ / "packs" / rel); }
    static constexpr std::size_t kPagePixels = 8 * 8 * 4;
};

TEST_F(OnDrawPages, a_page_code_picks_stays_compressed_until_drawn_and_is_freed_once_uploaded) {
    auto a = assets();
    a->enter_scene(4);
    read_ahead(*a, 3);
    EXPECT_EQ(a->held().decoded_bytes, kPagePixels) << "only page 0 is decoded ahead";
    EXPECT_EQ(a->held().compressed_bytes, file_size("a.1.page"));

    fs::remove(root_ / "packs/a.0.page");  // only what was read ahead can bring them now
    fs::remove(root_ / "packs/a.1.page");
    a->enter_scene(3);
    eng::Atlas* atlas = a->atlas("a");
    EXPECT_NE(atlas->pages[0].texture, 0u);
    EXPECT_EQ(atlas->pages[1].texture, 0u) << "not drawn yet";
    EXPECT_EQ(a->held().decoded_bytes, 0u) << "uploaded pixels are not kept";
    EXPECT_GT(a->held().compressed_bytes, 0u);

    EXPECT_NE(atlas->texture(atlas->frame(atlas->find("right"))), 0u);
    EXPECT_EQ(a->held().compressed_bytes, 0u) << "its bytes go once it is up";
    EXPECT_EQ(made_.size(), 2u);
    EXPECT_TRUE(a->unlisted_pages().empty());

    a->enter_scene(1);  // a page code picks is released even where listed: drawn again if wanted
    EXPECT_EQ(atlas->pages[1].texture, 0u);
    EXPECT_EQ(live_.size(), 1u);
}

TEST_F(OnDrawPages, a_page_that_does_not_decode_when_drawn_says_so_once_and_draws_nothing) {
    struct Case {
        const char* name;
        bool read_ahead;
    };
    for (const Case c : {Case{"kept compressed from a read ahead", true}, Case{"read when drawn", false}}) {
        std::string broken = page_bytes(pattern(8, 8));
        broken.resize(broken.size() - 3);
        write("packs/a.1.page", broken);
        eng::LogCapture log;
        auto a = assets();
        a->enter_scene(4);
        if (c.read_ahead) read_ahead(*a, 2);
        EXPECT_TRUE(log.texts(eng::LogLevel::error).empty()) << c.name << ": nothing is wrong until it is drawn";
        a->enter_scene(2);
        eng::Atlas* atlas = a->atlas("a");
        const std::size_t made = made_.size();
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(atlas->texture(atlas->frame(atlas->find("right"))), 0u) << c.name;
        EXPECT_EQ(made_.size(), made) << c.name;
        const auto errors = log.texts(eng::LogLevel::error);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find("a.1.page: pixels:"), std::string::npos) << c.name << ": " << errors[0];
        EXPECT_EQ(a->held().compressed_bytes, 0u) << c.name;
    }
}

TEST_F(PackedAssets, an_index_that_does_not_describe_the_atlas_falls_back_to_its_png_with_an_error_line) {
    struct Case {
        const char* name;
        std::string index;
        const char* says;
    };
    const Case cases[] = {
        {"not JSON", "{", "not a JSON object"},
        {"another version", R"({"version": 2, "atlases": {}, "scenes": {}})", "version: expected 1"},
        {"a page that does not divide the atlas", R"({"version": 1, "atlases": {"a": {"width": 16, "height": 16,
            "pages": [{"file": "a.0.page", "width": 12, "height": 8, "repeat": true}], "frames": {}}}, "scenes": {}})",
         "atlases.a.pages[].width, height"},
        {"a page outside the folder", R"({"version": 1, "atlases": {"a": {"width": 16, "height": 16,
            "pages": [{"file": "../a.0.page", "width": 8, "height": 8, "repeat": true}], "frames": {}}}, "scenes": {}})",
         "atlases.a.pages[].file"},
        {"a scene naming no page", R"({"version": 1, "atlases": {}, "scenes": {"1": ["b.0.page"]}})",
         "scenes.1: \"b.0.page\" is no page"},
        {"a frame missing", R"({"version": 1, "atlases": {"a": {"width": 16, "height": 16,
            "pages": [{"file": "a.0.page", "width": 8, "height": 8, "repeat": true}],
            "frames": {"left": [0, false]}}}, "scenes": {}})",
         "atlas \"a\" is not packed as it is now"},
    };
    for (const Case& c : cases) {
        write_index(c.index);
        eng::LogCapture log;
        auto a = assets();
        eng::Atlas* atlas = a->atlas("a");
        ASSERT_NE(atlas, nullptr) << c.name;
        ASSERT_EQ(atlas->pages.size(), 1u) << c.name;
        EXPECT_TRUE(atlas->pages[0].path.empty()) << c.name << ": the PNG serves";
        EXPECT_NE(atlas->texture(atlas->frames[0]), 0u) << c.name;
        const auto errors = log.texts(eng::LogLevel::error);
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << c.name << ": " << errors[0];
        EXPECT_EQ(made_.back().width, 16) << c.name;
        EXPECT_FALSE(made_.back().premultiplied) << c.name << ": a PNG is premultiplied on upload";
    }
}

TEST_F(PackedAssets, a_page_whose_size_differs_from_the_index_draws_nothing_and_is_not_read_again) {
    write("packs/a.0.page", page_bytes(pattern(4, 4)));
    eng::LogCapture log;
    auto a = assets();
    a->enter_scene(1);
    eng::Atlas* atlas = a->atlas("a");
    EXPECT_EQ(atlas->texture(atlas->frames[0]), 0u);
    EXPECT_EQ(atlas->texture(atlas->frames[0]), 0u);
    const auto errors = log.texts(eng::LogLevel::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("a.0.page: size 4x4 differs from the index's 8x8"), std::string::npos) << errors[0];
}

}  // namespace
