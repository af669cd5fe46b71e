// Page files as the game reads them: a page file that is not what it says is refused with a
// line naming what is wrong, and pages packed against a sibling come back exactly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "platform/base/file_io.h"
#include "platform/base/log.h"
#include "platform/render/assets.h"
#include "platform/render/page_file.h"
#include "support/heap_count.h"

#include "packed_assets_fixture.h"

namespace {

using namespace packed_test;

TEST(PageFile, a_page_comes_back_as_it_was_packed) {
    const eng::Image img = pattern(8, 4);
    eng::Image out;
    std::string error;
    ASSERT_TRUE(eng::decode_page(page_bytes(img), "", out, error)) << error;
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
        std::string error;
        EXPECT_FALSE(eng::decode_page(c.bytes, "", out, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(out.valid()) << c.name << ": nothing half-decoded is left in it";
        EXPECT_TRUE(out.rgba.empty()) << c.name;
    }
}

// The index's size, given, holds the header to it before anything is allocated or decoded.
TEST(PageFile, a_header_of_another_size_than_expected_is_refused_before_its_pixels) {
    const std::string good = page_bytes(pattern(8, 4));
    struct Case {
        const char* name;
        std::string bytes;
        eng::PageSize expected;
        const char* says;  // nullptr: decodes
    };
    const Case cases[] = {
        {"the expected size", good, {8, 4}, nullptr},
        {"any size", good, {}, nullptr},
        {"wider than expected", good, {4, 4}, "header: size 8x4 differs from the index's 4x4"},
        {"taller than expected", good, {8, 2}, "header: size 8x4 differs from the index's 8x2"},
        {"the largest page for a small one", claims_the_largest_page(), {8, 4},
         "header: size 8192x8192 differs from the index's 8x4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Image out;
        std::string error;
        EXPECT_EQ(eng::decode_page(c.bytes, "", out, error, c.expected), c.says == nullptr) << error;
        if (c.says) {
            EXPECT_EQ(error, c.says);
        }
        EXPECT_EQ(out.valid(), c.says == nullptr);
    }
}

// Scenery that comes back into view is decoded again into the image its last visit left.
TEST(PageFile, a_kept_image_is_decoded_into_without_a_new_buffer) {
    const eng::Image big = pattern(8, 4), small = pattern(4, 2);
    eng::Image out;
    std::string error;
    ASSERT_TRUE(eng::decode_page(page_bytes(big), "", out, error)) << error;
    const std::uint8_t* buffer = out.rgba.data();
    for (const eng::Image* page : {&small, &big}) {
        ASSERT_TRUE(eng::decode_page(page_bytes(*page), "", out, error)) << error;
        EXPECT_EQ(out.rgba.data(), buffer);
        EXPECT_EQ(out.width, page->width);
        EXPECT_EQ(out.height, page->height);
        EXPECT_EQ(out.rgba, page->rgba);
    }
}

// Pages packed against another page: the colour variants of one atlas.

// A picture with flat areas and edges, like the game's art; `tint` recolours its middle, as a
// wagon in another colour.
eng::Image picture(int w, int h, std::uint8_t tint) {
    eng::Image img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            const bool middle = x > w / 4 && x < 3 * w / 4 && y > h / 4 && y < 3 * h / 4;
            p[0] = middle ? tint : static_cast<std::uint8_t>((x / 5) * 9);
            p[1] = static_cast<std::uint8_t>((y / 3) * 11 + (x * x + y) % 7);
            p[2] = middle ? static_cast<std::uint8_t>(255 - tint) : static_cast<std::uint8_t>(x ^ y);
            p[3] = 255;
        }
    return img;
}

eng::Image noise(int w, int h) {
    eng::Image img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    std::uint32_t s = 12345;
    for (std::uint8_t& b : img.rgba) b = static_cast<std::uint8_t>((s = s * 1664525u + 1013904223u) >> 24);
    return img;
}

class PagesAgainst : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("toytrain_pages_against_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& name, const std::string& bytes) { std::ofstream(dir_ / name, std::ios::binary) << bytes; }
    std::string against(const eng::Image& img, const eng::Image& ref, const std::string& ref_name) {
        std::string bytes, error;
        EXPECT_TRUE(eng::encode_page(img, 3, bytes, error, &ref, ref_name)) << error;
        return bytes;
    }
    std::string folder() const { return dir_.string(); }
    fs::path dir_;
};

TEST_F(PagesAgainst, a_page_packed_against_its_sibling_comes_back_exactly_and_smaller) {
    const eng::Image red = picture(64, 64, 200), blue = picture(64, 64, 40);
    write("a.0.page", page_bytes(red));
    const std::string bytes = against(blue, red, "a.0.page");
    EXPECT_LT(bytes.size(), page_bytes(blue).size() / 2);
    eng::Image out;
    std::string error;
    ASSERT_TRUE(eng::decode_page(bytes, folder(), out, error)) << error;
    EXPECT_EQ(out.rgba, blue.rgba);
    EXPECT_FALSE(eng::page_reference_missing(bytes, folder()));
}

TEST_F(PagesAgainst, a_reference_that_is_missing_other_or_out_of_the_folder_is_refused) {
    const eng::Image red = picture(64, 64, 200), blue = picture(64, 64, 40);
    const std::string good = against(blue, red, "a.0.page");
    auto with_name = [&](const std::string& name) {
        return good.substr(0, 16) + static_cast<char>(name.size()) + name + good.substr(17 + 8);
    };
    struct Case {
        const char* name;
        std::string reference;  // written as a.0.page ("" for none)
        std::string bytes;
        const char* says;
        bool missing;  // page_reference_missing
    };
    const Case cases[] = {
        {"reference not there (yet)", "", good, "reference: ", true},
        {"reference packed against another itself", against(red, blue, "a.9.page"), good,
         "is packed against another page itself", false},
        {"reference of another size", page_bytes(picture(32, 64, 200)), good, "is 32x64, not 64x64", false},
        {"reference claiming the largest page", claims_the_largest_page(), good, "reference: a.0.page is 8192x8192, not 64x64",
         false},
        {"reference changed since", page_bytes(noise(64, 64)), good, "pixels:", false},
        {"reference not a page", "not a page", good, "header: not an atlas page", false},
        {"name out of the folder", page_bytes(red), with_name("../a.0.page"), "header: the reference is not", false},
        {"name from the root", page_bytes(red), with_name("/etc/a.page"), "header: the reference is not", false},
        {"name without .page", page_bytes(red), with_name("a.0"), "header: the reference is not", false},
        {"empty name", page_bytes(red), with_name(""), "header: the reference is not", false},
        {"name past the end", page_bytes(red), good.substr(0, 16) + '\x30' + "a.0.page", "header: the reference is not",
         false},
    };
    for (const Case& c : cases) {
        fs::remove(dir_ / "a.0.page");
        if (!c.reference.empty()) write("a.0.page", c.reference);
        eng::Image out = pattern(2, 2);
        std::string error;
        EXPECT_FALSE(eng::decode_page(c.bytes, folder(), out, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(out.valid()) << c.name << ": nothing half-decoded is left in it";
        EXPECT_EQ(eng::page_reference_missing(c.bytes, folder()), c.missing) << c.name;
    }
}

TEST_F(PagesAgainst, each_page_is_packed_against_an_earlier_one_only_where_every_scene_of_it_has_that_one) {
    const std::vector<eng::Image> images = {picture(64, 64, 200), picture(64, 64, 40), picture(64, 64, 120),
                                            picture(32, 64, 40), picture(64, 64, 80), noise(64, 64)};
    struct Case {
        const char* name;
        std::vector<int> scenes;
        const char* against;  // the reference chosen, or nullptr for a page of its own
    };
    const Case cases[] = {
        {"a.0.page", {1, 2}, nullptr},     // the first
        {"a.1.page", {1}, "a.0.page"},     // a sibling that scene 1 loads with a.0
        {"a.2.page", {1, 3}, nullptr},     // scene 3 does not load a.0: its own
        {"a.3.page", {1}, nullptr},        // another size
        {"a.4.page", {2}, "a.0.page"},     // not a.1 or a.2: no page is packed against one that is itself
        {"a.5.page", {1, 2}, nullptr},     // nothing in common: not worth it
    };
    std::vector<eng::PageToEncode> pages;
    for (std::size_t i = 0; i < std::size(cases); ++i) pages.push_back({&images[i], cases[i].name, cases[i].scenes});
    // Chosen and written at one level, and chosen at a quicker level than the one written.
    const std::pair<int, int> levels[] = {{3, 3}, {5, 1}};
    for (const auto& [level, choosing] : levels) {
        SCOPED_TRACE("level " + std::to_string(level) + ", chosen at " + std::to_string(choosing));
        std::vector<std::string> bytes;
        std::string error;
        ASSERT_TRUE(eng::encode_pages(pages, level, bytes, error, choosing)) << error;
        ASSERT_EQ(bytes.size(), pages.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) write(cases[i].name, bytes[i]);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            const std::string magic = bytes[i].substr(0, 8);
            EXPECT_EQ(magic, c.against ? "TTPAGE2\n" : "TTPAGE1\n");
            if (c.against) { EXPECT_EQ(bytes[i].substr(17, std::strlen(c.against)), c.against); }
            eng::Image out;
            ASSERT_TRUE(eng::decode_page(bytes[i], folder(), out, error)) << error;
            EXPECT_EQ(out.rgba, images[i].rgba);
            // Written at the level asked for, against the page chosen.
            const eng::Image* reference = c.against ? &images[c.against[2] - '0'] : nullptr;
            std::string alone;
            ASSERT_TRUE(eng::encode_page(images[i], level, alone, error, reference, c.against ? c.against : ""));
            EXPECT_EQ(bytes[i], alone);
        }
    }
}

}  // namespace
