// The delivery drop behaviour on a small scene built in code: only a colour-group piece that
// touches "touch_track" is delivered, the voice comes from the group's range, and the debug
// flag writes the piece's positions every frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "levels/collision_script.h"
#include "levels/drag.h"
#include "support/fixtures.h"

using eng::Object;

namespace {

class Delivering : public ::testing::Test {
protected:
    Delivering() : d(fixtures::options()) {
        fixtures::camera(w());
        Object& track = w().create("touch_track");
        track.set_local_position({0, -2.5f, 0});
        track.add_collider().size = {20, 0.8f};
        Object& other = w().create("ledge");
        other.set_local_position({6, 2, 0});
        other.add_collider().size = {2, 0.5f};
        for (const char* t : {"track1", "track2", "track3"}) w().create(t);
        w().create("delivered").set_local_position({18.78f, -1.67f, 0});  // where the belt ends
        for (int i = 1; i <= 12; ++i) w().create("gear" + std::to_string(i));
        w().create("stars").add_particles();
        for (int i = 1; i <= 16; ++i) w().create("random" + std::to_string(i)).add_audio().clip = "random" + std::to_string(i);
        for (int i = 1; i <= 7; ++i) w().create("voice" + std::to_string(i)).add_audio().clip = "voice" + std::to_string(i);
        d.step();
    }
    eng::World& w() { return d.world(); }
    Object& piece(const std::string& tag, eng::Vec3 at = {0, 0.5f, 0}) {
        Object& p = fixtures::part(w(), "piece" + std::to_string(++made), tag, at);
        p.add<CollisionScript>();
        p.add<s1_drag>();
        d.step();
        return p;
    }
    // Puts the piece onto the track; the next frame's overlap test finds it.
    void touch_track(Object& p) {
        p.set_position({p.position().x, -2.0f, 0});
        d.step();
    }
    std::vector<int> voices_played() {
        std::vector<int> out;
        for (const std::string& clip : d.sounds_played())
            if (clip.rfind("voice", 0) == 0) out.push_back(std::stoi(clip.substr(5)));
        return out;
    }
    eng::HeadlessDriver d;
    int made = 0;
};

TEST_F(Delivering, greens_and_blacks_pick_from_three_voices_yellows_and_reds_from_seven) {
    struct Case {
        const char* tag;
        int highest;
    };
    for (const Case c : {Case{"greens", 3}, Case{"blacks", 3}, Case{"yellows", 7}, Case{"reds", 7}}) {
        SCOPED_TRACE(c.tag);
        // Forgets the previous tag's sounds, which would otherwise add to the count of 40 and
        // could hide a wrong highest voice.
        d.audio().clear();
        // Forty deliveries make it likely that the highest voice turns up: with seven equally
        // likely voices, the chance of missing one is (6/7)^40, about 0.2%. The x positions cycle
        // from -4 to 3.
        for (int i = 0; i < 40; ++i) touch_track(piece(c.tag, {static_cast<float>(i % 8) - 4, 0.5f, 0}));
        const std::vector<int> voices = voices_played();
        ASSERT_EQ(voices.size(), 40u) << "one voice per delivery";
        EXPECT_GE(*std::min_element(voices.begin(), voices.end()), 1);
        EXPECT_EQ(*std::max_element(voices.begin(), voices.end()), c.highest);
    }
}

TEST_F(Delivering, only_a_colour_piece_touching_the_track_is_delivered) {
    Object& on_ledge = piece("reds", {6, 0.5f, 0});
    // The ledge spans y 1.75 to 2.25, so a piece centred at 1.9 does overlap it.
    on_ledge.set_position({6, 1.9f, 0});
    d.step();
    Object& not_cargo = piece("items", {-3, 0.5f, 0});
    touch_track(not_cargo);
    EXPECT_NE(on_ledge.collider(), nullptr) << "touching another collider delivers nothing";
    EXPECT_NE(on_ledge.get<s1_drag>(), nullptr);
    EXPECT_NE(not_cargo.collider(), nullptr) << "the tag decides";
    EXPECT_EQ(d.particles_played("stars"), 0);

    Object& cargo = piece("yellows", {3, 0.5f, 0});
    touch_track(cargo);
    // Collider and drag are gone in the frame of the touch, before the ride to (18.78, -1.67), so
    // the piece can be neither grabbed nor delivered again on the way.
    EXPECT_EQ(cargo.collider(), nullptr);
    EXPECT_EQ(cargo.get<s1_drag>(), nullptr);
    EXPECT_EQ(d.particles_played("stars"), 1);
    d.run_for(2.1f);
    EXPECT_NEAR(cargo.position().x, 18.78f, 1e-4);
    EXPECT_NEAR(cargo.position().y, -1.67f, 1e-4);
    // Exactly one line, so the two refused touches wrote none.
    EXPECT_EQ(d.log().texts(eng::LogLevel::debug), std::vector<std::string>{"delivered"});
}

TEST_F(Delivering, the_debug_flag_writes_both_positions_every_frame) {
    Object& holder = w().create("holder");
    holder.set_local_position({1, 1, 0});
    Object& p = piece("greens", {0.5f, -0.25f, 2});
    // The piece keeps its world position under the holder at (1, 1, 0), so its local one becomes
    // (0.5 - 1, -0.25 - 1, 2), the second line expected below.
    p.set_parent(&holder, true);
    Object& quiet = piece("greens", {3, 1, 0});
    (void)quiet;
    p.get<CollisionScript>()->Yes = true;
    d.step(3);
    const std::vector<std::string> lines = d.log().texts(eng::LogLevel::debug);
    ASSERT_EQ(lines.size(), 6u) << "two lines a frame, for the flagged piece only";
    EXPECT_EQ(lines[0], "position :(0.50, -0.25, 2.00)");
    EXPECT_EQ(lines[1], "Local Position :(-0.50, -1.25, 2.00)");
}

}  // namespace
