// The parents' corner on the real menu: its button opens the parental gate first; behind it,
// the music switch and the sounds switch act at once and hold for the next run, and the age
// row sets the child's age group.
#include <gtest/gtest.h>

#include "ads/parental_gate.h"
#include "front_end_fixture.h"
#include "frontend/parents_corner.h"
#include "state/sound_switches.h"
#include "texts/texts.h"

namespace {

using fixtures::FrontEnd;

float music_volume(FrontEnd& f) { return f.driver.audio().volume(f.find("bg_sound")->audio()->voice); }

// A button click as the menu plays one: whether it reaches the speaker (a voice started at a
// volume above 0).
bool click_heard(FrontEnd& f) {
    eng::Object* click = f.find("btn1");
    const std::size_t before = f.driver.audio().plays.size();
    click->audio()->play(*click);
    return f.driver.audio().plays.size() > before && f.driver.audio().plays.back().volume > 0;
}

void pass_gate(FrontEnd& f) {
    const auto code = f.find(ParentalGate::kRootName)->get<ParentalGate>()->code;
    for (int digit : code) f.tap(ParentalGate::kDigitName + std::to_string(digit));
}

std::string label(FrontEnd& f, const char* name) { return f.find(std::string(name) + "_label")->text()->value; }

TEST(ParentsCorner, opens_only_behind_the_gate_and_its_switches_act_at_once) {
    FrontEnd f(true);
    f.open_menu();
    const float tune = music_volume(f);
    ASSERT_GT(tune, 0);
    ASSERT_TRUE(click_heard(f));

    f.tap("parents");
    ASSERT_NE(f.find(ParentalGate::kRootName), nullptr);
    f.tap(ParentalGate::kCloseName);  // a child's way out: nothing opens
    EXPECT_EQ(f.find(ParentsCorner::kRootName), nullptr);

    f.tap("parents");
    pass_gate(f);
    ASSERT_NE(f.find(ParentsCorner::kRootName), nullptr);
    EXPECT_EQ(label(f, ParentsCorner::kMusicName), "Music: on");
    EXPECT_EQ(label(f, ParentsCorner::kSoundsName), "Sounds: on");

    f.tap(ParentsCorner::kMusicName);
    EXPECT_EQ(music_volume(f), 0) << "the playing tune falls silent at once";
    EXPECT_TRUE(click_heard(f));
    EXPECT_EQ(label(f, ParentsCorner::kMusicName), "Music: off");
    EXPECT_EQ(f.driver.settings().get(sound_switches::kMusicOffKey), 1);

    f.tap(ParentsCorner::kSoundsName);
    EXPECT_FALSE(click_heard(f));
    EXPECT_EQ(label(f, ParentsCorner::kSoundsName), "Sounds: off");
    f.tap(ParentsCorner::kMusicName);
    EXPECT_FLOAT_EQ(music_volume(f), tune) << "the tune comes back where it plays";
    EXPECT_FALSE(click_heard(f)) << "the sounds switch is its own";

    f.back();  // Back closes the corner, not the game
    EXPECT_EQ(f.find(ParentsCorner::kRootName), nullptr);
    EXPECT_EQ(f.find("ExitDialog")->position().x, 10);
}

// The age row goes round from the youngest with each tap, says the group in the grown-ups'
// words and keeps it for the levels; the next run opens on it.
TEST(ParentsCorner, the_age_row_goes_round_2_3_4_5_6_plus_and_is_kept) {
    FrontEnd f(true);
    f.open_menu();
    f.tap("parents");
    pass_gate(f);
    EXPECT_EQ(label(f, ParentsCorner::kAgeName), "Child’s age: 6+");
    EXPECT_FALSE(f.driver.settings().has("AgeGroup")) << "absent until a grown-up chooses";
    const struct {
        const char* words;
        int stored;
    } turns[] = {{"Child’s age: 2-3", 2}, {"Child’s age: 4-5", 1}, {"Child’s age: 6+", 0}, {"Child’s age: 2-3", 2}};
    for (const auto& t : turns) {
        f.tap(ParentsCorner::kAgeName);
        EXPECT_EQ(label(f, ParentsCorner::kAgeName), t.words);
        EXPECT_EQ(f.driver.settings().get("AgeGroup"), t.stored);
    }
    f.tap(ParentsCorner::kCloseName);
    f.tap("parents");
    pass_gate(f);
    EXPECT_EQ(label(f, ParentsCorner::kAgeName), "Child’s age: 2-3") << "opened again, as kept";
}

TEST(ParentsCorner, the_voice_switch_is_its_own_and_each_switch_speaks_the_run_language) {
    FrontEnd f(true);
    f.open_menu();
    f.find("parents")->get<ParentsCorner>()->show_panel();
    f.step();
    EXPECT_EQ(label(f, ParentsCorner::kVoiceName), "Voice: on");
    f.tap(ParentsCorner::kVoiceName);
    EXPECT_EQ(label(f, ParentsCorner::kVoiceName), "Voice: off");
    EXPECT_EQ(f.driver.settings().get(sound_switches::kVoiceOffKey), 1);
    EXPECT_EQ(f.driver.settings().get(sound_switches::kSoundsOffKey), 0);
    EXPECT_EQ(label(f, ParentsCorner::kSoundsName), "Sounds: on");
    EXPECT_TRUE(click_heard(f)) << "a click is a sound, not a voice";
    f.tap(ParentsCorner::kCloseName);

    texts::set_language(texts::Language::de);
    f.find("parents")->get<ParentsCorner>()->show_panel();
    f.step();
    EXPECT_EQ(label(f, ParentsCorner::kMusicName), "Musik: an");
    EXPECT_EQ(label(f, ParentsCorner::kVoiceName), "Stimme: aus") << "the kept switch, in German";
    EXPECT_EQ(f.find("parents_language")->text()->value, "Sprache: Deutsch");
    texts::set_language(texts::Language::en);
}

TEST(ParentsCorner, the_switches_hold_for_the_next_run_and_across_scene_loads) {
    struct Case {
        const char* name;
        int music_off, sounds_off;
    };
    for (const Case c : {Case{"music off", 1, 0}, Case{"sounds off", 0, 1}, Case{"both on", 0, 0}}) {
        SCOPED_TRACE(c.name);
        FrontEnd f(true);  // a new run over the store the last one left
        f.driver.settings().set(sound_switches::kMusicOffKey, c.music_off);
        f.driver.settings().set(sound_switches::kSoundsOffKey, c.sounds_off);
        f.open_menu();
        EXPECT_EQ(music_volume(f) > 0, c.music_off == 0);
        EXPECT_EQ(click_heard(f), c.sounds_off == 0);
        f.load(scenes::selection);  // the tune survives the load, and so does its switch
        f.step(2);
        EXPECT_EQ(music_volume(f) > 0, c.music_off == 0);
    }
}

}  // namespace
