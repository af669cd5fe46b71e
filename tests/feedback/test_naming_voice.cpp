// The voice that names: on the real scene files, which words each placement says (the part's
// colour and kind on the first, third, fifth ... placement of a level, a praise word on the
// others), what each delivery piece is called, and what the finale says was built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/part_names.h"
#include "state/sound_switches.h"
#include "support/fixtures.h"
#include "support/playthrough.h"

using Words = std::vector<std::string>;

namespace {

// The clips a run played from `from` on that are the voice's (praise words and named parts).
Words voice_since(fixtures::Playthrough& p, std::size_t from) {
    Words out;
    const auto all = p.driver().sounds_played();
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i].rfind("say_", 0) == 0 || all[i].rfind("voice", 0) == 0) out.push_back(all[i]);
    return out;
}

struct Placement {
    int scene;
    const char* colour;
    int nth;      // placement in the level, from 1
    Words said;   // "voice" alone: one of the praise words
};
const Placement kPlacements[] = {
    {6, "red", 1, {"say_base"}},
    {6, "red", 2, {"voice"}},
    {6, "red", 3, {"say_red", "say_roof"}},
    {6, "red", 9, {"say_red", "say_door"}},
    {6, "red", 17, {"say_flag"}},
    {7, "green", 1, {"say_base"}},
    {7, "green", 3, {"say_window"}},
    {7, "green", 4, {"voice"}},
    {7, "green", 7, {"say_green", "say_face"}},
    {7, "green", 13, {"say_green", "say_roof"}},
    {8, "black", 1, {"say_wheel"}},
    {8, "black", 3, {"say_lamp"}},
    {8, "black", 5, {"say_black", "say_bumper"}},
    {8, "black", 6, {"voice"}},
    {8, "black", 7, {"say_black", "say_roof"}},
};

TEST(NamingVoice, each_placement_says_the_parts_colour_and_kind_or_a_praise_word_in_turn) {
    for (const Placement& row : kPlacements) {
        SCOPED_TRACE("scene " + std::to_string(row.scene) + " placement " + std::to_string(row.nth));
        fixtures::only_train_colour(row.colour);
        GameManager& g = GameManager::Instance();
        g.red_bogie = g.red, g.green_bogie = g.green, g.black_bogie = g.black;
        fixtures::Playthrough p;
        p.load(row.scene);
        const auto placed = [&] { return p.world().find("new")->child_count(); };
        ASSERT_TRUE(p.play_until([&] { return placed() == row.nth - 1; }, 60));
        p.play_until([] { return false; }, 1.5f, false);  // the last placement's words are over
        const std::size_t from = p.driver().sounds_played().size();
        ASSERT_TRUE(p.play_until([&] { return placed() == row.nth; }, 10));
        p.play_until([] { return false; }, 1.5f, false);  // both words said
        Words said = voice_since(p, from);
        if (row.said == Words{"voice"}) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].rfind("voice", 0), 0u) << said[0];
        } else {
            EXPECT_EQ(said, row.said);
        }
    }
}

struct Piece {
    int scene;
    const char* name;
    const char* colour;  // nullptr: named by its kind alone
    const char* part;    // nullptr: not a piece of that level
};
const Piece kPieces[] = {
    {4, "yellow1", "yellow", "box"},   {4, "red2", "red", "barrel"},       {4, "black3", "black", "present"},
    {4, "green4", nullptr, nullptr},   {5, "black_item2", "black", "door"}, {5, "green_item8", "green", "wheel"},
    {5, "red_item10", "red", "bench"}, {5, "common_item1", nullptr, "nut"}, {5, "common_item2", nullptr, "bolt"},
    {5, "red_item11", nullptr, nullptr}, {5, "red_item", nullptr, nullptr}, {6, "part18", nullptr, nullptr},
};

TEST(NamingVoice, delivery_pieces_are_named_by_their_colour_and_number) {
    for (const Piece& row : kPieces) {
        SCOPED_TRACE(row.name);
        fixtures::Playthrough p;
        p.load(row.scene);
        eng::Object& piece = p.world().create(row.name);
        const PartName n = part_name(p.world(), piece);
        EXPECT_STREQ(n.colour, row.colour);
        EXPECT_STREQ(n.part, row.part);
    }
}

TEST(NamingVoice, a_delivery_names_the_piece_taken) {
    fixtures::only_train_colour("yellow");
    fixtures::Playthrough p;
    p.load(4);
    ASSERT_TRUE(p.play_until([&] { return p.driver().sounds_played().size() > 0 &&
                                          !voice_since(p, 0).empty(); }, 30));
    p.play_until([] { return false; }, 1.5f, false);
    const Words said = voice_since(p, 0);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "say_yellow");
    EXPECT_TRUE(said[1] == "say_box" || said[1] == "say_barrel" || said[1] == "say_present") << said[1];
}

// The game time at which a clip named from `prefix` on is first heard after the first `from`
// clips of the run, within `seconds`; -1 if none is.
double heard_at(fixtures::Playthrough& p, const std::string& prefix, std::size_t from, float seconds, bool play) {
    const auto heard = [&] {
        const auto all = p.driver().sounds_played();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].rfind(prefix, 0) == 0) return true;
        return false;
    };
    return p.play_until(heard, seconds, play) ? p.world().time() : -1;
}

// Heard in the first frame at or after `due` seconds (the frames are 1/60 s).
void expect_heard_in_the_frame_of(double seconds, double due) {
    EXPECT_GE(seconds, due - 1e-4);
    EXPECT_LE(seconds, due + 1.0 / 60 + 1e-4);
}

TEST(NamingVoice, the_finale_says_what_was_built_once_the_whistle_is_over_1_2_s_in) {
    fixtures::only_train_colour("red");
    GameManager::Instance().yellow_bogie = true;
    fixtures::Playthrough p;
    p.load(9);
    const double start = p.world().time();
    expect_heard_in_the_frame_of(heard_at(p, "say_", 0, 3, false) - start, 1.2);  // not over the whistle
    p.play_until([] { return false; }, 2.0f, false);
    EXPECT_EQ(voice_since(p, 0), (Words{"say_a_red_train", "say_and_a_yellow_wagon"}));
}

// A part's word said alone waits 0.23 s for the cheer's attack, as the colour clips' own lead-in
// does; a colour and its part start with the cheer.
TEST(NamingVoice, a_word_said_alone_starts_0_23_s_after_the_cheer_and_a_colour_with_it) {
    struct Case {
        int nth;
        double lead_in;
    };
    for (const Case& c : {Case{1, 0.23}, Case{3, 0}}) {  // "say_base" alone; "say_red", "say_roof"
        SCOPED_TRACE(c.nth);
        fixtures::only_train_colour("red");
        GameManager::Instance().red_bogie = true;
        fixtures::Playthrough p;
        p.load(6);
        ASSERT_TRUE(p.play_until([&] { return p.world().find("new")->child_count() == c.nth - 1; }, 60));
        p.play_until([] { return false; }, 1.5f, false);  // the last placement's words are over
        const std::size_t from = p.driver().sounds_played().size();
        const double cheer = heard_at(p, "random", from, 10, true);
        ASSERT_GE(cheer, 0);
        expect_heard_in_the_frame_of(heard_at(p, "say_", from, 1, false) - cheer, c.lead_in);
    }
}

}  // namespace

namespace {

TEST(NamingVoice, the_parents_voice_switch_silences_the_named_words) {
    fixtures::only_train_colour("red");
    GameManager::Instance().yellow_bogie = true;
    fixtures::Playthrough p;
    sound_switches::set_voice(p.world(), false);
    p.load(9);
    p.play_until([] { return false; }, 3.1f, false);
    EXPECT_TRUE(voice_since(p, 0).empty());
    EXPECT_FALSE(p.driver().sounds_played().empty()) << "the other sounds play on";
}

}  // namespace
