// Every frame a scene shows is on the pages packed for it, in every colour: frames its code
// picks (the colour dressings, the finale's train) are declared in the scene files, so no
// scene loads a page in the middle of play and no page is packed for scenes that never show it.
#include <gtest/gtest.h>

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
