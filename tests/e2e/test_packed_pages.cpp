// Every frame a scene shows is on the pages packed for it, in every colour: frames its code
// picks (the colour dressings, the finale's train) are declared in the scene files, so no
// scene loads a page in the middle of play and no page is packed for scenes that never show it.
#include <gtest/gtest.h>

#include <set>

#include "platform/render/assets.h"
#include "platform/render/draw_list.h"
#include "state/game_manager.h"
#include "state/scene_list.h"
#include "support/fixtures.h"
#include "support/playthrough.h"

namespace {

TEST(PackedPages, every_scene_played_in_every_colour_draws_only_frames_of_its_own_pages) {
    if (eng::Assets::default_packs_dir(eng::Assets::default_content_dir()).empty())
        GTEST_SKIP() << "no packed pages for this content folder";
    for (const fixtures::Colour& c : fixtures::kColours)
        for (int scene : fixtures::built_scenes()) {
            SCOPED_TRACE(std::string(c.name) + " scene " + std::to_string(scene));
            GameManager::reset_for_tests();
            GameManager::Instance().*c.train = GameManager::Instance().*c.bogie = true;
            fixtures::Playthrough p(static_cast<std::uint64_t>(scene) + 5);
            p.load(scene);
            eng::DrawList list;
            // Long enough for each level to end and its next button to fly in.
            for (int frame = 0; frame < 60 * 90 && p.world().scene_index() == scene; ++frame) {
                p.world().collect_draw_list(list);
                p.step();
            }
            for (const std::string& page : p.world().assets().unlisted_pages()) ADD_FAILURE() << page;
        }
}

}  // namespace

namespace {

// The finale's camera travels past its scenery: each page of it is uploaded as it comes into
// view and released once it has gone, at every screen shape, so the lake at the start and the
// station at the end are never held together; nothing is ever drawn from a released texture.
TEST(PackedPages, the_finales_scenery_pages_come_into_view_and_go_at_every_screen_shape) {
    if (eng::Assets::default_packs_dir(eng::Assets::default_content_dir()).empty())
        GTEST_SKIP() << "no packed pages for this content folder";
    struct Shape {
        const char* name;
        eng::Vec2 screen;
    };
    for (const Shape& shape : {Shape{"4:3", {1024, 768}}, Shape{"16:9", {1280, 720}}, Shape{"21:9", {2520, 1080}}}) {
        SCOPED_TRACE(shape.name);
        GameManager::reset_for_tests();
        GameManager::Instance().red = GameManager::Instance().red_bogie = true;
        fixtures::Playthrough p(7, shape.screen);
        eng::Assets& assets = p.world().assets();
        std::set<eng::TextureId> live, freed;
        eng::TextureId next = 0;
        assets.set_textures([&](const eng::Image&, bool, bool) { return live.insert(++next), next; },
                            [&](eng::TextureId id) { live.erase(id), freed.insert(id); });
        p.load(scenes::finale);
        eng::Atlas* land = assets.atlas("finale_land");
        ASSERT_NE(land, nullptr);
        const auto page = [&](const char* frame) -> eng::AtlasPage& {
            return land->pages[static_cast<std::size_t>(land->frame(land->find(frame)).page)];
        };
        eng::AtlasPage &lake = page("lake"), &bridge = page("bridge"), &station = page("station");
        for (const eng::AtlasPage* scenery : {&lake, &bridge, &station}) ASSERT_TRUE(scenery->in_passing);
        ASSERT_FALSE(page("barn").in_passing) << "the barn shows at the start and in the middle";
        std::set<const eng::AtlasPage*> uploaded;
        int lake_and_station = 0;
        eng::DrawList list;
        // The drive, the travel and the buttons: 17 s; then the scene stays as it is.
        for (int frame = 0; frame < 60 * 18; ++frame) {
            p.world().collect_draw_list(list);
            for (const eng::DrawQuad& q : list.quads) ASSERT_FALSE(freed.count(q.texture)) << "frame " << frame;
            for (const eng::AtlasPage* scenery : {&lake, &bridge, &station})
                if (scenery->texture) uploaded.insert(scenery);
            lake_and_station += lake.texture && station.texture;
            p.step(false);
            assets.step();
        }
        EXPECT_EQ(uploaded.size(), 3u) << "each comes into view on the way";
        EXPECT_EQ(lake_and_station, 0);
        EXPECT_EQ(lake.texture, 0u) << "long gone";
        EXPECT_NE(station.texture, 0u) << "where the travel ends";
        EXPECT_TRUE(assets.unlisted_pages().empty());
    }
}

}  // namespace
