// The finished model to aim at, on the real scene files: from the level's first frame every
// part's place shows as a faint shadow wearing the slot's frame, the next part's place
// breathes, and a placed part covers its shadow; the delivery levels mark their belt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "levels/model_outline.h"
#include "platform/core/components.h"
#include "support/fixtures.h"
#include "support/playthrough.h"

using eng::Object;

namespace {

struct Board {
    int scene;
    const char* first;   // the part brought first
    const char* second;  // and the one after it
    const char* later;   // one that comes much later
};
const Board kBoards[] = {
    {6, "part1", "part2", "part17"},
    {7, "part1", "part2", "common5"},
    {8, "common1", "common2", "part4"},
};

void dress(const char* colour) {
    fixtures::only_train_colour(colour);
    GameManager::Instance().red_bogie = GameManager::Instance().red;
}

// The lowest and highest alpha a shadow shows over one breath (1.2 s).
std::pair<float, float> alpha_range(fixtures::Playthrough& p, const std::string& outline) {
    float lo = 1, hi = 0;
    for (int i = 0; i < 72; ++i) {
        const float a = p.world().find(outline)->sprite()->tint.a;
        lo = std::min(lo, a), hi = std::max(hi, a);
        p.step(false);
    }
    return {lo, hi};
}

TEST(ModelOutline, every_place_shows_from_the_first_frame_in_the_slots_frame_and_the_next_breathes) {
    for (const Board& row : kBoards) {
        SCOPED_TRACE("scene " + std::to_string(row.scene));
        dress("red");
        fixtures::Playthrough p;
        p.load(row.scene);  // the level's first frame has run
        for (const char* part : {row.first, row.second, row.later}) {
            SCOPED_TRACE(part);
            const Object* shadow = p.world().find(std::string(part) + "_outline");
            const Object* slot = p.world().find(std::string(part) + "a");
            ASSERT_NE(shadow, nullptr);
            EXPECT_TRUE(shadow->sprite()->visible);
            EXPECT_EQ(shadow->sprite()->frame_name(), slot->sprite()->frame_name());
            EXPECT_NEAR(shadow->position().x, slot->position().x, 1e-4f);
            EXPECT_NEAR(shadow->position().y, slot->position().y, 1e-4f);
            EXPECT_NEAR(shadow->position().z, slot->position().z + 0.01f, 1e-4f);  // under the slot
            // The game's ink, see-through: a shadow, never a part's colours.
            EXPECT_NEAR(shadow->sprite()->tint.r, 0.169f, 1e-3f);
            EXPECT_NEAR(shadow->sprite()->tint.b, 0.259f, 1e-3f);
            EXPECT_NEAR(shadow->sprite()->tint.a, 0.22f, 1e-3f);
            EXPECT_EQ(shadow->collider(), nullptr);
        }
        const auto [next_lo, next_hi] = alpha_range(p, std::string(row.first) + "_outline");
        EXPECT_NEAR(next_lo, 0.22f, 0.01f);
        EXPECT_NEAR(next_hi, 0.42f, 0.01f);
        const auto [later_lo, later_hi] = alpha_range(p, std::string(row.later) + "_outline");
        EXPECT_FLOAT_EQ(later_lo, later_hi);
    }
}

TEST(ModelOutline, a_placed_part_covers_its_shadow_and_the_next_place_breathes) {
    for (const Board& row : kBoards) {
        SCOPED_TRACE("scene " + std::to_string(row.scene));
        dress("green");
        fixtures::Playthrough p;
        p.load(row.scene);
        ASSERT_TRUE(p.play_until([&] { return p.world().find("new")->child_count() == 1; }, 12));
        p.step(false);
        EXPECT_FALSE(p.world().find(std::string(row.first) + "_outline")->sprite()->visible);
        const auto [lo, hi] = alpha_range(p, std::string(row.second) + "_outline");
        EXPECT_NEAR(hi - lo, 0.20f, 0.01f);
    }
}

TEST(DropZoneMark, the_belt_glows_from_the_first_frame_along_the_whole_drop_zone) {
    for (int scene : {4, 5}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        dress("yellow");
        GameManager::Instance().yellow_bogie = true;
        fixtures::Playthrough p;
        p.load(scene);
        const Object& mark = *p.world().find("drop_zone_mark");
        const Object& zone = *p.world().find("touch_track");
        EXPECT_TRUE(mark.sprite()->visible);
        EXPECT_NEAR(mark.sprite()->draw_size().x, zone.collider()->size.x, 1e-3f);
        EXPECT_NEAR(mark.sprite()->draw_size().y, 0.2f, 1e-4f);
        EXPECT_NEAR(mark.position().y, zone.position().y + zone.collider()->size.y / 2 - 0.14f, 1e-4f);
        float lo = 1, hi = 0;
        for (int i = 0; i < 72; ++i, p.step(false)) {
            lo = std::min(lo, mark.sprite()->tint.a);
            hi = std::max(hi, mark.sprite()->tint.a);
        }
        EXPECT_NEAR(lo, 0.35f, 0.01f);
        EXPECT_NEAR(hi, 0.75f, 0.01f);
    }
}

}  // namespace

namespace {

// The bogie build level's tray carries each part on a card, as the train fix level does; the
// card grows for the long parts so none overhangs it, and keeps its own size for the small.
TEST(TrayCard, the_card_fits_the_part_on_offer) {
    dress("red");
    fixtures::Playthrough p;
    p.load(6);
    const Object& card = *p.world().find("pick_card");
    EXPECT_NEAR(card.sprite()->draw_size().x, 4.48f, 0.02f);  // the underframe, 4.12 long
    EXPECT_NEAR(card.sprite()->draw_size().y, 1.72f, 1e-4f);
    ASSERT_TRUE(p.play_until([&] { return p.world().find("new")->child_count() == 3; }, 20));
    ASSERT_TRUE(p.play_until([&] { return p.world().find("part4")->parent() == p.world().find("pick"); }, 5));
    EXPECT_NEAR(card.sprite()->draw_size().x, 1.62f, 1e-4f);  // a wheel: the card as it is
    EXPECT_NEAR(card.sprite()->draw_size().y, 1.72f, 1e-4f);
}

}  // namespace
