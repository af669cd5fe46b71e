// The packed pages of a small content folder the tests write: one atlas "a" of 16x16 with
// frames "left" and "right", its pages in a packs folder, textures counted as a renderer makes them.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/assets.h"
#include "platform/render/page_file.h"

namespace packed_test {

namespace fs = std::filesystem;

inline eng::Image pattern(int w, int h) {
    eng::Image img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (std::size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return img;
}

inline std::string page_bytes(const eng::Image& img) {
    std::string bytes, error;
    EXPECT_TRUE(eng::encode_page(img, 3, bytes, error)) << error;
    return bytes;
}

// A page header claiming 8192x8192 on a zstd frame header that claims all of its pixels
// (268435456 bytes), and no pixels at all: a few bytes that once made the reader allocate
// a quarter of a gigabyte.
inline std::string claims_the_largest_page() {
    std::string b(eng::kPageMagic, 8);
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 4; ++i) b += static_cast<char>((8192u >> (8 * i)) & 0xff);
    b += std::string("\x28\xb5\x2f\xfd", 4);  // the zstd magic
    b += '\xa0';                               // one segment, a 4-byte content size
    for (int i = 0; i < 4; ++i) b += static_cast<char>((268435456u >> (8 * i)) & 0xff);
    return b + std::string(64, '\0');
}

// A content folder with one atlas "a" (16x16, frames "left" and "right") whose pages are
// written by the test: page 0 for scene 1, page 1 for scene 2.
// Frames go by until the pages read ahead are decoded and those that fit are uploaded.
inline void step_until_ahead_done(eng::Assets& a) {
    for (int i = 0; i < 1000 && !a.ahead_done(); ++i) {
        a.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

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

    void read_ahead(eng::Assets& a, std::vector<int> scenes) {
        a.prefetch(scenes);
        // Frames go by while the pages are read: at least one, however quick the read (the
        // frame after a load frees what it dropped).
        for (int i = 0; i == 0 || (i < 1000 && !a.prefetch_done()); ++i) {
            a.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(a.prefetch_done());
    }
    // Waits for the worker with no frame going by: what it read is still to be collected.
    void wait_for_reads(eng::Assets& a) {
        for (int i = 0; i < 1000 && !a.prefetch_done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(a.prefetch_done());
    }

    // With page 1's file gone, only a copy the store already holds (its bytes read ahead, or
    // their pixels) can bring it to `scene`.
    void expect_page_one_from_memory(eng::Assets& a, int scene) {
        fs::remove(root_ / "packs/a.1.page");
        a.enter_scene(scene);
        EXPECT_NE(a.atlas("a")->pages[1].texture, 0u);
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
    // Page 1 is scenery passed by, shown by scene 3 beside page 0.
    void write_scenery_index() {
        write_index(R"({"version": 1, "atlases": {"a": {"width": 16, "height": 16,
            "pages": [{"file": "a.0.page", "width": 8, "height": 8, "repeat": true},
                      {"file": "a.1.page", "width": 8, "height": 8, "repeat": true}],
            "frames": {"left": [0, false], "right": [1, true]}}},
            "on_draw": ["a.1.page"], "in_passing": ["a.1.page"],
            "scenes": {"3": ["a.0.page", "a.1.page"], "4": []}})");
    }
    std::size_t file_size(const char* rel) { return fs::file_size(root_ / "packs" / rel); }
    static constexpr std::size_t kPagePixels = 8 * 8 * 4;
};

}  // namespace packed_test
