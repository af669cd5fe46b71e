// Packed pages from the file to the texture: a scene's pages come up as it loads and the pages
// no longer shown go; a page or an index that is not what it says is refused with a line naming
// the file and what is wrong.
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
    // Two uploads in all: going from scene 1 to scene 3 added page 1 and did not upload page 0 a
    // second time.
    EXPECT_EQ(made_.size(), 2u);
    a->enter_scene(2);
    EXPECT_EQ(live_.size(), 1u);
    EXPECT_EQ(atlas->pages[0].texture, 0u) << "scene 2 does not show page 0";
    EXPECT_TRUE(a->unlisted_pages().empty());

    // Drawn anyway (a frame the packer was not told about): loaded, and told.
    EXPECT_NE(atlas->texture(atlas->frame(atlas->find("left"))), 0u);
    // Up to here the list was empty. The draw just above needed page 0 in scene 2, whose list has
    // only page 1, so the page is loaded on the spot and reported with the scene that wanted it.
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

    // The second Assets sees an index without atlas "a", so there is no size to stand in for the
    // missing image and the load has to fail with a reason.
    write_index(R"({"version": 1, "atlases": {}, "scenes": {}})");
    auto unpacked = assets();
    std::string error;
    EXPECT_EQ(unpacked->atlas("a", &error), nullptr);
    EXPECT_NE(error.find("image: cannot read"), std::string::npos) << error;
}

TEST_F(PackedAssets, pages_decoded_ahead_are_the_ones_uploaded) {
    auto a = assets();
    a->enter_scene(1);
    read_ahead(*a, {2});
    expect_page_one_from_memory(*a, 2);
}

// The worker makes everything the pages read ahead take, their places in the list included:
// the frame that collects them allocates nothing.
TEST_F(PackedAssets, pages_read_ahead_are_collected_by_a_frame_without_allocating) {
    auto a = assets();
    a->enter_scene(1);
    a->prefetch(std::vector<int>{3});
    wait_for_reads(*a);
    {
        test_support::HeapCount count;
        a->step();
        EXPECT_EQ(count.allocations(), 0);
    }
    EXPECT_EQ(a->memory_besides_textures().decoded_bytes, 256u) << "page 1 collected (page 0 is up already)";
    expect_page_one_from_memory(*a, 3);
}


TEST_F(OnDrawPages, a_page_code_picks_stays_compressed_until_drawn_and_is_freed_once_uploaded) {
    auto a = assets();
    a->enter_scene(4);
    read_ahead(*a, {3});
    EXPECT_EQ(a->memory_besides_textures().decoded_bytes, kPagePixels) << "only page 0 is decoded ahead";
    EXPECT_EQ(a->memory_besides_textures().compressed_bytes, file_size("a.1.page"));

    fs::remove(root_ / "packs/a.0.page");  // only what was read ahead can bring them now
    fs::remove(root_ / "packs/a.1.page");
    a->enter_scene(3);
    eng::Atlas* atlas = a->atlas("a");
    EXPECT_NE(atlas->pages[0].texture, 0u);
    EXPECT_EQ(atlas->pages[1].texture, 0u) << "not drawn yet";
    EXPECT_EQ(a->memory_besides_textures().decoded_bytes, 0u) << "uploaded pixels are not kept";
    EXPECT_GT(a->memory_besides_textures().compressed_bytes, 0u);

    EXPECT_NE(atlas->texture(atlas->frame(atlas->find("right"))), 0u);
    EXPECT_EQ(a->memory_besides_textures().compressed_bytes, 0u) << "its bytes go once it is up";
    EXPECT_EQ(made_.size(), 2u);
    EXPECT_TRUE(a->unlisted_pages().empty());

    a->enter_scene(1);  // a page code picks is released even where listed: drawn again if wanted
    EXPECT_EQ(atlas->pages[1].texture, 0u);
    EXPECT_EQ(live_.size(), 1u);
}

// Scenery a travelling camera passes by: page 1 comes up when drawn, goes once it has not been
// drawn for 10 steps and comes up again from the bytes kept when drawn again; page 0,
// not in passing, stays however long it goes undrawn.
TEST_F(OnDrawPages, a_page_in_passing_is_released_once_out_of_view_and_comes_back_from_its_bytes) {
    write_scenery_index();
    auto a = assets();
    a->enter_scene(4);
    read_ahead(*a, {3});
    const std::size_t bytes = file_size("a.1.page");
    fs::remove(root_ / "packs/a.1.page");  // only the bytes read ahead can bring it, twice
    a->enter_scene(3);
    eng::Atlas* atlas = a->atlas("a");
    const eng::AtlasFrame& right = atlas->frame(atlas->find("right"));
    const eng::AtlasPage& passing = atlas->pages[1];
    EXPECT_TRUE(passing.in_passing);
    EXPECT_FALSE(atlas->pages[0].in_passing);
    EXPECT_EQ(passing.texture, 0u) << "not in view yet";
    for (int frame = 0; frame < 30; ++frame) {
        a->step();
        ASSERT_NE(atlas->texture(right), 0u);
    }
    EXPECT_EQ(made_.size(), 2u) << "drawn every frame: uploaded once";
    EXPECT_EQ(a->memory_besides_textures().compressed_bytes, bytes) << "kept while it is up";

    for (int frame = 0; frame < 10; ++frame) a->step();
    EXPECT_NE(passing.texture, 0u) << "out of view for 10 steps: still up";
    a->step();
    EXPECT_EQ(passing.texture, 0u) << "one step more: released";
    EXPECT_EQ(live_.size(), 1u) << "page 0 stays, drawn or not";
    EXPECT_EQ(a->memory_besides_textures().compressed_bytes, bytes) << "its bytes stay for its return";

    EXPECT_NE(atlas->texture(right), 0u) << "back in view";
    EXPECT_EQ(made_.size(), 3u);
    EXPECT_EQ(made_.back().width, 8);
    EXPECT_TRUE(a->unlisted_pages().empty());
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
        if (c.read_ahead) read_ahead(*a, {2});
        EXPECT_TRUE(log.texts(eng::LogLevel::error).empty()) << c.name << ": nothing is wrong until it is drawn";
        a->enter_scene(2);
        eng::Atlas* atlas = a->atlas("a");
        const std::size_t made = made_.size();
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(atlas->texture(atlas->frame(atlas->find("right"))), 0u) << c.name;
        EXPECT_EQ(made_.size(), made) << c.name;
        const auto errors = log.texts(eng::LogLevel::error);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find("a.1.page: pixels:"), std::string::npos) << c.name << ": " << errors[0];
        EXPECT_EQ(a->memory_besides_textures().compressed_bytes, 0u) << c.name;
    }
}

// Of several next scenes only one comes: each keeps its files' bytes, and the one entered
// decodes them as it loads; the others' bytes go.
TEST_F(OnDrawPages, several_next_scenes_are_read_ahead_compressed_and_the_one_entered_decodes_at_its_load) {
    write_index(R"({"version": 1, "atlases": {"a": {"width": 16, "height": 16,
        "pages": [{"file": "a.0.page", "width": 8, "height": 8, "repeat": true},
                  {"file": "a.1.page", "width": 8, "height": 8, "repeat": true}],
        "frames": {"left": [0, false], "right": [1, true]}}},
        "scenes": {"1": ["a.0.page"], "2": ["a.1.page"], "4": []}})");
    auto a = assets();
    a->enter_scene(4);
    read_ahead(*a, {1});
    EXPECT_EQ(a->memory_besides_textures().decoded_bytes, kPagePixels) << "one next scene: decoded ahead";
    a->enter_scene(4);
    read_ahead(*a, {1, 2});
    EXPECT_EQ(a->memory_besides_textures().decoded_bytes, 0u);
    EXPECT_EQ(a->memory_besides_textures().compressed_bytes, file_size("a.0.page") + file_size("a.1.page"));

    expect_page_one_from_memory(*a, 2);
    EXPECT_EQ(a->atlas("a")->pages[0].texture, 0u);
    EXPECT_EQ(a->memory_besides_textures().compressed_bytes, 0u) << "the scene not taken leaves nothing behind";
    EXPECT_EQ(a->memory_besides_textures().decoded_bytes, 0u);
}

// A tap asks for one of several next scenes: its pages held as bytes decode from then on, so
// that its load frame only uploads them; pages code picks stay bytes until drawn.
TEST_F(OnDrawPages, the_scene_a_tap_asks_for_decodes_its_pages_before_its_load) {
    struct Case {
        const char* name;
        int coming;
        bool read_ahead_done;  // the tap comes after the read-ahead of both next scenes ended
        bool broken;           // page 0 does not decode
        std::size_t decoded;   // held decoded before the load
    };
    const Case cases[] = {
        {"its page decodes, the code-picked one stays bytes", 3, true, false, kPagePixels},
        {"asked for while the read-ahead still runs", 3, false, false, kPagePixels},
        {"a scene of code-picked pages only decodes nothing", 2, true, false, 0},
        {"a scene without pages decodes nothing", 4, true, false, 0},
        {"a page that does not decode is left to the load, which names it", 3, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string page0 = page_bytes(pattern(8, 8));
        if (c.broken) page0.resize(page0.size() - 3);
        write("packs/a.0.page", page0);
        eng::LogCapture log;
        auto a = assets();
        a->enter_scene(4);
        const int next[] = {2, 3};
        if (c.read_ahead_done) read_ahead(*a, {next[0], next[1]});
        else a->prefetch(next);
        a->coming(c.coming);
        wait_for_reads(*a);
        EXPECT_EQ(a->memory_besides_textures().decoded_bytes, c.decoded);
        EXPECT_EQ(a->memory_besides_textures().compressed_bytes, file_size("a.1.page") + (c.decoded ? 0 : file_size("a.0.page")))
            << "the bytes of what decoded go";
        EXPECT_TRUE(log.texts(eng::LogLevel::error).empty()) << "nothing is said before the load";

        a->enter_scene(c.coming);
        const eng::Atlas& atlas = *a->atlas("a");
        const bool shows_page0 = c.coming == 3;
        EXPECT_EQ(atlas.pages[0].texture != 0, shows_page0 && !c.broken);
        EXPECT_EQ(a->memory_besides_textures().decoded_bytes, 0u) << "uploaded pixels are not kept";
        const auto errors = log.texts(eng::LogLevel::error);
        ASSERT_EQ(errors.size(), c.broken ? 1u : 0u);
        if (c.broken) {
            EXPECT_NE(errors[0].find("a.0.page: pixels:"), std::string::npos) << errors[0];
        }
    }
}

// The pages a load decodes side by side: a broken one among them says so once and draws
// nothing; the others come up all the same.
TEST_F(PackedAssets, a_load_decoding_several_pages_keeps_the_good_ones_and_names_the_broken_one) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"cut short", [this] { write("packs/a.0.page", page_bytes(pattern(8, 8)).substr(0, 40)); }, "a.0.page: pixels:"},
        {"not a page", [this] { write("packs/a.0.page", "junk"); }, "a.0.page: header:"},
        {"missing", [this] { fs::remove(root_ / "packs/a.0.page"); }, "a.0.page"},
        {"another size", [this] { write("packs/a.0.page", page_bytes(pattern(4, 4))); }, "a.0.page: header: size 4x4 differs"},
    };
    for (const Case& c : cases) {
        write("packs/a.0.page", page_bytes(pattern(8, 8)));
        c.spoil();
        eng::LogCapture log;
        auto a = assets();
        a->enter_scene(3);
        eng::Atlas* atlas = a->atlas("a");
        EXPECT_EQ(atlas->pages[0].texture, 0u) << c.name;
        EXPECT_NE(atlas->pages[1].texture, 0u) << c.name;
        EXPECT_EQ(atlas->texture(atlas->frame(atlas->find("left"))), 0u) << c.name << ": not tried again";
        const auto errors = log.texts(eng::LogLevel::error);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << c.name << ": " << errors[0];
    }
}

// The next scene's pages go up while this one plays, within a budget of texture bytes that
// counts every texture held. A page the scene's code picks takes its room when drawn: pages
// uploaded ahead give way to it, and come up again at their load. Pages here are 8x8: 256 bytes.
TEST_F(PackedAssets, pages_decoded_ahead_are_uploaded_before_their_scene_as_far_as_the_budget_allows) {
    constexpr std::size_t kPage = 8 * 8 * 4;
    struct Case {
        const char* name;
        const char* scene1;  // scene 1's pages; a.2 is code-picked
        std::size_t budget;
        bool pick;           // scene 1's code draws a.2 once the next scene's page is up
        bool ahead;          // a.1 is up as scene 2 loads
        std::size_t uploads;
    };
    const Case cases[] = {
        {"room for it", R"(["a.0.page"])", 2 * kPage, false, true, 2},
        {"a byte short", R"(["a.0.page"])", 2 * kPage - 1, false, false, 2},
        {"no budget", R"(["a.0.page"])", 0, false, false, 2},
        {"a code-picked page not drawn takes no room", R"(["a.0.page", "a.2.page"])", 2 * kPage, false, true, 2},
        {"drawn, it takes the room of the page uploaded ahead", R"(["a.0.page", "a.2.page"])", 2 * kPage, true, false, 4},
        {"drawn, with room for both", R"(["a.0.page", "a.2.page"])", 3 * kPage, true, true, 3},
    };
    write("packs/a.2.page", page_bytes(pattern(8, 8)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_index(std::string(R"({"version": 1, "atlases": {"a": {"width": 16, "height": 16,
            "pages": [{"file": "a.0.page", "width": 8, "height": 8, "repeat": true},
                      {"file": "a.1.page", "width": 8, "height": 8, "repeat": true},
                      {"file": "a.2.page", "width": 8, "height": 8, "repeat": true}],
            "frames": {"left": [0, false], "right": [1, true]}}}, "on_draw": ["a.2.page"],
            "scenes": {"1": )") + c.scene1 + R"(, "2": ["a.1.page"]}})");
        made_.clear();
        live_.clear();
        auto a = assets();
        a->upload_ahead_within(c.budget, [&] { return live_.size() * kPage; });
        a->enter_scene(1);
        a->prefetch(std::vector<int>{2});
        step_until_ahead_done(*a);
        ASSERT_TRUE(a->ahead_done());
        eng::Atlas& atlas = *a->atlas("a");
        if (c.pick) {
            EXPECT_NE(a->page_texture(atlas, 2), 0u) << "the scene's own page is always drawn";
        }
        EXPECT_EQ(atlas.pages[1].texture != 0, c.ahead) << "up before scene 2 loads";
        EXPECT_LE(live_.size() * kPage, std::max(c.budget, kPage)) << "never over the budget";
        a->enter_scene(2);
        EXPECT_NE(atlas.pages[1].texture, 0u);
        EXPECT_EQ(made_.size(), c.uploads) << "each page uploaded once, one released for a pick twice";
        EXPECT_EQ(live_.size(), 1u) << "scene 1's pages released";
    }
}

TEST_F(PackedAssets, a_page_uploaded_ahead_for_a_scene_that_does_not_come_is_released) {
    auto a = assets();
    a->upload_ahead_within(1 << 20, [&] { return live_.size() * 256; });
    a->enter_scene(1);
    a->prefetch(std::vector<int>{2});
    step_until_ahead_done(*a);
    ASSERT_EQ(live_.size(), 2u);
    a->enter_scene(1);  // the child went back instead
    EXPECT_EQ(live_.size(), 1u);
    EXPECT_EQ(a->atlas("a")->pages[1].texture, 0u);
}

// Freeing megabytes of pixels is milliseconds: not in the load frame, but a page a frame after it.
TEST_F(PackedAssets, pages_decoded_for_a_scene_that_does_not_come_are_freed_a_frame_at_a_time_after_the_load) {
    write_index(R"({"version": 1, "atlases": {"a": {"width": 16, "height": 16,
        "pages": [{"file": "a.0.page", "width": 8, "height": 8, "repeat": true},
                  {"file": "a.1.page", "width": 8, "height": 8, "repeat": true}],
        "frames": {"left": [0, false], "right": [1, true]}}},
        "scenes": {"1": [], "2": ["a.0.page", "a.1.page"], "3": []}})");
    auto a = assets();
    a->enter_scene(1);
    a->prefetch(std::vector<int>{2});
    step_until_ahead_done(*a);
    ASSERT_EQ(a->memory_besides_textures().decoded_bytes, 2u * 256);
    a->enter_scene(3);
    EXPECT_EQ(a->memory_besides_textures().decoded_bytes, 2u * 256) << "still there after the load";
    a->step();
    EXPECT_EQ(a->memory_besides_textures().decoded_bytes, 256u);
    a->step();
    EXPECT_EQ(a->memory_besides_textures().decoded_bytes, 0u);
    EXPECT_TRUE(live_.empty());
}

TEST_F(PackedAssets, an_index_that_does_not_describe_the_atlas_falls_back_to_its_png_with_an_error_line) {
    struct Case {
        const char* name;
        std::string index;
        const char* says;
    };
    // The rows go from an index that cannot be read at all to one that is well formed but does not
    // fit the atlas: 12 does not divide 16, and the last one leaves out the frame "right" that
    // a.json has.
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
        // The capture starts before the Assets is made, so an error is caught whether it is logged
        // on construction or when the atlas is asked for.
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
        // A width of 16 shows that the whole PNG was uploaded, as a packed page would be 8 wide.
        EXPECT_EQ(made_.back().width, 16) << c.name;
        EXPECT_FALSE(made_.back().premultiplied) << c.name << ": a PNG is premultiplied on upload";
    }
}

// A load puts a page into a released texture of its size, as the renderer fills storage it has
// far faster than it makes new. The textures held never exceed the more of before and after.
TEST_F(PackedAssets, a_load_fills_the_released_textures_of_its_pages_sizes_and_frees_the_rest_first) {
    struct Case {
        const char* name;
        int second_side;        // a.1's page: 8 as a.0's, or 4
        bool second_breaks;     // a.1's file does not decode
        bool refill_works;
        int refills, makes;     // over scene 1 then scene 2
        bool same_id;           // a.1 has the texture a.0 had
    };
    const Case cases[] = {
        {"the same size: filled again", 8, false, true, 1, 1, true},
        {"another size: released, then made", 4, false, true, 0, 2, false},
        {"a fill refused: released, then made", 8, false, false, 1, 2, false},
        {"a page that does not decode: the texture it was to fill is released", 8, true, true, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int side = c.second_side;
        write("packs/a.1.page", c.second_breaks ? std::string("broken") : page_bytes(pattern(side, side)));
        write_index(R"({"version": 1, "atlases": {"a": {"width": 16, "height": 16,
            "pages": [{"file": "a.0.page", "width": 8, "height": 8, "repeat": true},
                      {"file": "a.1.page", "width": )" + std::to_string(side) + R"(, "height": )" +
                    std::to_string(side) + R"(, "repeat": true}],
            "frames": {"left": [0, false], "right": [1, true]}}},
            "scenes": {"1": ["a.0.page"], "2": ["a.1.page"]}})");
        std::map<eng::TextureId, std::size_t> held;  // texture -> bytes
        std::size_t peak = 0;
        int refills = 0, makes = 0;
        eng::TextureId next = 0;
        std::vector<std::uint8_t> last_filled;  // a copy: the image is freed once it is up
        auto note_peak = [&] {
            std::size_t bytes = 0;
            for (const auto& [id, b] : held) bytes += b;
            peak = std::max(peak, bytes);
        };
        eng::Assets a((root_ / "content").string(), (root_ / "packs").string());
        a.set_textures(
            [&](const eng::Image& img, bool, bool) {
                ++makes;
                held[++next] = img.rgba.size();
                note_peak();
                return next;
            },
            [&](eng::TextureId id) { EXPECT_EQ(held.erase(id), 1u) << "freed once, and only what is held"; },
            [&](eng::TextureId id, const eng::Image& img, bool repeat, bool premultiplied) {
                EXPECT_EQ(held.count(id), 1u) << "only a texture still held is filled";
                EXPECT_TRUE(repeat);
                EXPECT_TRUE(premultiplied);
                ++refills;
                last_filled = img.rgba;
                if (c.refill_works) held[id] = img.rgba.size(), note_peak();
                return c.refill_works;
            });
        eng::LogCapture log;
        a.enter_scene(1);
        eng::Atlas& atlas = *a.atlas("a");
        const eng::TextureId first = atlas.pages[0].texture;
        ASSERT_NE(first, 0u);
        peak = 0;
        note_peak();
        const std::size_t before = peak;
        a.enter_scene(2);
        std::size_t after = 0;
        for (const auto& [id, b] : held) after += b;
        EXPECT_EQ(refills, c.refills);
        EXPECT_EQ(makes, c.makes);
        EXPECT_EQ(atlas.pages[0].texture, 0u);
        EXPECT_EQ(atlas.pages[1].texture == first, c.same_id);
        EXPECT_EQ(held.size(), c.second_breaks ? 0u : 1u) << "nothing leaked, nothing kept twice";
        if (!c.second_breaks) {
            EXPECT_EQ(held.count(atlas.pages[1].texture), 1u);
            EXPECT_EQ(after, static_cast<std::size_t>(side * side * 4));
        }
        if (c.refills && c.refill_works) {
            EXPECT_EQ(last_filled, pattern(side, side).rgba) << "filled with the new page's pixels";
        }
        EXPECT_LE(peak, std::max(before, after)) << "the released textures go before new ones come";
        EXPECT_EQ(log.texts(eng::LogLevel::error).size(), c.second_breaks ? 1u : 0u);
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
    EXPECT_NE(errors[0].find("a.0.page: header: size 4x4 differs from the index's 8x8"), std::string::npos) << errors[0];
}

// A small file whose header claims the largest page (its frame says 256 MiB of pixels): every
// page of a scene so made is refused at its header, each named once, whether read ahead or at
// the load, and the scene plays on without them.
TEST_F(PackedAssets, pages_claiming_another_size_are_refused_at_their_header_once_each) {
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "read ahead" : "read at the load");
        for (const char* page : {"packs/a.0.page", "packs/a.1.page"}) write(page, claims_the_largest_page());
        eng::LogCapture log;
        auto a = assets();
        a->enter_scene(2);
        if (ahead) {
            a->prefetch(std::vector<int>{3});
            step_until_ahead_done(*a);
        }
        a->enter_scene(3);
        eng::Atlas& atlas = *a->atlas("a");
        for (int frame = 0; frame < 3; ++frame)
            for (const eng::AtlasFrame& f : atlas.frames) EXPECT_EQ(atlas.texture(f), 0u);
        a->enter_scene(1);
        const auto errors = log.texts(eng::LogLevel::error);
        ASSERT_EQ(errors.size(), 2u);
        for (const std::string& e : errors)
            EXPECT_NE(e.find(".page: header: size 8192x8192 differs from the index's 8x8"), std::string::npos) << e;
        EXPECT_TRUE(made_.empty());
    }
}

// What one scene's load may decode: 64 MiB of pixels (a 4096x4096 page) and not a byte more.
TEST_F(PackedAssets, an_index_whose_scene_decodes_more_than_the_limit_is_refused_before_any_page_is_read) {
    struct Case {
        int side;
        bool refused;
    };
    for (const Case c : {Case{4096, false}, Case{8192, true}}) {
        SCOPED_TRACE(c.side);
        const std::string side = std::to_string(c.side);
        write_index(R"({"version": 1, "atlases": {"a": {"width": 16, "height": 16,
            "pages": [{"file": "a.0.page", "width": 8, "height": 8, "repeat": true},
                      {"file": "a.1.page", "width": 8, "height": 8, "repeat": true}],
            "frames": {"left": [0, false], "right": [1, true]}},
            "b": {"width": )" + side + R"(, "height": )" + side + R"(, "pages": [{"file": "b.0.page", "width": )" + side +
                    R"(, "height": )" + side + R"(, "repeat": false}], "frames": {}}},
            "scenes": {"1": ["b.0.page"], "2": ["a.0.page", "a.1.page"]}})");
        eng::LogCapture log;
        auto a = assets();
        a->enter_scene(2);
        EXPECT_EQ(a->atlas("a")->pages[0].path.empty(), c.refused) << "refused: the PNG serves";
        const auto errors = log.texts(eng::LogLevel::error);
        ASSERT_EQ(errors.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_NE(errors[0].find("scenes.1: its pages hold 268435456 bytes of pixels, more than 67108864"),
                      std::string::npos) << errors[0];
        }
    }
}

}  // namespace
