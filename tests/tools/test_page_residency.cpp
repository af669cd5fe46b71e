// A page's stages (absent, bytes, pixels, texture) as scenes come and go, where the order of
// things can surprise: a read still running when another scene loads, a scene asked for and
// another entered, a page two scenes show. And the pack index's lines, each refused whole.
#include <gtest/gtest.h>

#include "packed_assets_fixture.h"
#include "platform/base/log.h"
#include "platform/render/pack_index.h"

namespace {

using namespace packed_test;
using eng::PageStage;

// Scene 2 read ahead, and scene 1 entered again before the read may have ended (the child went
// back): what the read brings goes with the pages scene 1 does not show, a frame later, and
// scene 2 reads its page again when it comes.
TEST_F(PackedAssets, a_page_still_being_read_ahead_when_another_scene_loads_is_dropped) {
    auto a = assets();
    a->enter_scene(1);
    a->prefetch(std::vector<int>{2});
    a->enter_scene(1);
    const eng::AtlasPage& page = a->atlas("a")->pages[1];
    EXPECT_EQ(page.stage, PageStage::absent);
    EXPECT_EQ(page.texture, 0u);
    a->step();
    EXPECT_EQ(a->memory_besides_textures().decoded_bytes, 0u);
    EXPECT_EQ(a->memory_besides_textures().compressed_bytes, 0u);
    a->enter_scene(2);
    EXPECT_EQ(page.stage, PageStage::texture);
    EXPECT_EQ(made_.size(), 2u);
    EXPECT_EQ(live_.size(), 1u);
}

// A tap asked for scene 3 (its page 0 handed to the worker to decode) and scene 2 loads instead:
// page 0 goes, page 1 (code-picked, shown by both) keeps the bytes read ahead for it.
TEST_F(OnDrawPages, a_page_decoding_for_a_scene_asked_for_goes_when_another_scene_loads) {
    auto a = assets();
    a->enter_scene(4);
    read_ahead(*a, {2, 3});
    a->coming(3);
    a->enter_scene(2);
    const eng::Atlas& atlas = *a->atlas("a");
    EXPECT_EQ(atlas.pages[0].stage, PageStage::absent);
    EXPECT_EQ(atlas.pages[1].stage, PageStage::bytes);
    a->step();
    EXPECT_EQ(a->memory_besides_textures().decoded_bytes, 0u);
    EXPECT_EQ(a->memory_besides_textures().compressed_bytes, file_size("a.1.page"));
    EXPECT_TRUE(live_.empty()) << "nothing of scene 2 drawn yet";
}

// A page two next scenes show is one page: its bytes held once, and the scene entered uploads
// it from them.
TEST_F(OnDrawPages, a_page_two_next_scenes_show_is_held_once_for_whichever_comes) {
    auto a = assets();
    a->enter_scene(4);
    read_ahead(*a, {1, 3});
    EXPECT_EQ(a->memory_besides_textures().compressed_bytes, file_size("a.0.page") + file_size("a.1.page"));
    fs::remove(root_ / "packs/a.0.page");  // only the bytes read ahead can bring it now
    a->enter_scene(1);
    EXPECT_EQ(a->atlas("a")->pages[0].stage, PageStage::texture);
    EXPECT_EQ(made_.size(), 1u);
    a->step();
    EXPECT_EQ(a->memory_besides_textures().compressed_bytes, 0u) << "scene 1 does not show page 1";
}

// Scenery passed by: bytes read ahead, up when drawn with its bytes beside it, bytes again once
// out of view, absent once a scene that does not show it loads.
TEST_F(OnDrawPages, a_scenery_page_goes_from_bytes_to_texture_and_back_and_a_scene_without_it_drops_it) {
    write_scenery_index();
    auto a = assets();
    a->enter_scene(4);
    read_ahead(*a, {3});
    a->step();  // collects the read
    eng::Atlas& atlas = *a->atlas("a");
    const eng::AtlasPage& page = atlas.pages[1];
    EXPECT_EQ(page.stage, PageStage::bytes);
    a->enter_scene(3);
    EXPECT_EQ(page.stage, PageStage::bytes) << "not drawn yet";
    ASSERT_NE(atlas.texture(atlas.frame(atlas.find("right"))), 0u);
    EXPECT_EQ(page.stage, PageStage::texture);
    EXPECT_EQ(page.bytes.size(), file_size("a.1.page"));
    for (int frame = 0; frame < 11; ++frame) a->step();
    EXPECT_EQ(page.stage, PageStage::bytes);
    EXPECT_EQ(page.texture, 0u);
    a->enter_scene(4);
    EXPECT_EQ(page.stage, PageStage::absent);
    EXPECT_EQ(a->memory_besides_textures().compressed_bytes, 0u);
    EXPECT_EQ(a->memory_besides_textures().decoded_bytes, 0u) << "the scenery buffer goes with its scene";
}

// Each bad line of the index refuses the whole index in one line naming the field: the
// atlases are read from their PNGs then.
TEST_F(PackedAssets, each_bad_line_of_the_pack_index_refuses_it_whole_in_one_line) {
    const std::string atlas = R"("a": {"width": 16, "height": 16, "pages": [
        {"file": "a.0.page", "width": 8, "height": 8, "repeat": true}, {"file": "a.1.page", "width": 8, "height": 8, "repeat": true}],
        "frames": {"left": [0, false], "right": [1, true]}})";
    auto index = [&](const std::string& atlases, const std::string& rest) {
        return R"({"version": 1, "atlases": {)" + atlases + "}, " + rest + "}";
    };
    struct Case {
        std::string text;
        const char* says;  // empty: read as it is
    };
    const Case cases[] = {
        {index(atlas, R"("on_draw": ["a.1.page"], "scenes": {"2": ["a.1.page"]})"), ""},
        {index(atlas, R"("on_draw": ["a.9.page"], "scenes": {})"), R"(on_draw: "a.9.page" is no page of the index)"},
        {index(atlas, R"("in_passing": "a.1.page", "scenes": {})"), "in_passing: expected a list of page files"},
        {index(atlas, R"("scenes": {"two": []})"), "scenes.two: expected a build index"},
        {index(atlas, R"("scenes": {"2": "a.1.page"})"), "scenes.2: expected a list of page files"},
        {index(R"("a": {"width": 16, "height": 16, "pages": [{"file": "a.0.page", "width": 8, "height": 8, "repeat": true}],
            "frames": {"left": [1, false]}})", R"("scenes": {})"), "atlases.a.frames.left: must be 0 to 0"},
        {index(R"("a": {"width": 16, "height": 16, "pages": [{"file": "a.0.page", "width": 8, "height": 8, "repeat": true}],
            "frames": {"left": [0]}})", R"("scenes": {})"), "atlases.a.frames.left: expected [page, opaque]"},
        {index(R"("a": {"width": 16, "height": 16, "pages": [{"file": "a.0.page", "width": 8, "height": 8, "repeat": false}],
            "frames": {}})", R"("scenes": {})"), "atlases.a.pages[].width, height: a smaller page must wrap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write_index(c.text);
        eng::LogCapture log;
        const eng::PackIndex read = eng::read_pack_index((root_ / "packs").string());
        const auto errors = log.texts(eng::LogLevel::error);
        if (std::string(c.says).empty()) {
            ASSERT_TRUE(errors.empty()) << errors[0];
            ASSERT_EQ(read.atlases.count("a"), 1u);
            EXPECT_TRUE(read.atlases.at("a").pages[1].on_draw);
            EXPECT_FALSE(read.atlases.at("a").pages[0].on_draw);
            EXPECT_EQ(read.scenes.at(2), (std::vector<eng::ScenePage>{{"a", 1}}));
            continue;
        }
        EXPECT_TRUE(read.atlases.empty());
        EXPECT_TRUE(read.scenes.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find((root_ / "packs/index.json").string() + ": " + c.says), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("(atlases are read from their PNGs)"), std::string::npos) << errors[0];
    }
}

}  // namespace
