// The small sounds of the train levels, played through by the autoplayer on the real scenes:
// a pop at every lift, a whoosh for each part on its way in, "Let's play!" when the train path
// offers its first pieces, the whistle when a train is finished, a click for each tap.
#include <gtest/gtest.h>

#include "feedback/feedback.h"
#include "state/scene_list.h"
#include "support/fixtures.h"
#include "support/playthrough.h"

namespace {

TEST(Feedback, each_train_level_makes_its_small_sounds) {
    struct Case {
        int scene, next;
        int whooshes, lets_play, whistles;
    };
    const Case cases[] = {
        {scenes::train_delivery, scenes::train_fix, 1, 1, 0},  // the cargo drops in once
        {scenes::train_fix, scenes::engine_fix, 18, 0, 1},     // the tray brings each part
        {scenes::engine_fix, scenes::selection, 7, 0, 1},      // each part slides to the spot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        fixtures::only_train_colour("yellow");
        fixtures::Playthrough p;
        p.load(c.scene);
        ASSERT_TRUE(p.play_until([&] { return p.world().load_requests().back() == c.next; }, 150));
        const eng::RecordingAudio& audio = p.driver().audio();
        EXPECT_EQ(audio.count("whoosh"), c.whooshes);
        EXPECT_EQ(audio.count("letsplay"), c.lets_play);
        EXPECT_EQ(audio.count("train"), c.whistles);
        EXPECT_EQ(audio.count("pop"), p.player().drags_started()) << "a pop at every lift";
        EXPECT_EQ(audio.count("btn1"), 1) << "the tap of next";
    }
}

TEST(Feedback, button_clicks_take_turns) {
    fixtures::only_train_colour("none");
    eng::HeadlessDriver d{fixtures::options()};
    d.world().set_button_clicks(button_clicks());
    fixtures::camera(d.world());
    eng::Object& b = d.world().create("button");
    b.add_collider().size = {1, 1};
    b.add_button().target = "button";
    for (int i = 0; i < 7; ++i) {
        d.press({0, 0});
        d.step();
        d.release({0, 0});
        d.step();
    }
    std::vector<std::string> clicks;
    for (const auto& play : d.audio().plays) clicks.push_back(play.clip);
    EXPECT_EQ(clicks, (std::vector<std::string>{"btn1", "btn2", "btn3", "btn4", "btn5", "btn6", "btn1"}));
}

}  // namespace
