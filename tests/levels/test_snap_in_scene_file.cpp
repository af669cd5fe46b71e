// A scripted drag on a scene file read by the real loader: the part snaps into its slot.
#include <gtest/gtest.h>

#include "levels/drag.h"
#include "support/fixtures.h"

namespace {

// The least a level controller does: make its part draggable, then take the hand-back.
class fixture_controller : public eng::Behaviour {
public:
    // Filled from the scene file through the "part" field registered in the test; it must be set
    // by the first frame, which dereferences it.
    eng::ObjectRef part;
    int go_backs = 0;
    void on_first_frame() override { part->add<s4_drag>(); }
    std::span<const eng::Method> methods() const override {
        // Exposes go_back under its name so the drag can reach it without knowing this class. The
        // table is static because the returned span only points at it.
        static const eng::Method t[] = {eng::method<&fixture_controller::go_back>("go_back")};
        return t;
    }
    void go_back() { ++go_backs; }
};

TEST(SnapInSceneFile, scripted_drag_snaps_the_part_into_its_slot) {
    GameManager::reset_for_tests();
    eng::Registry registry;
    game::register_behaviours(registry);
    registry.add<fixture_controller>("fixture_controller", {eng::field<&fixture_controller::part>("part")});
    eng::DriverOptions o;
    // The options hold a plain pointer, so the registry is declared before the driver and outlives
    // it.
    o.registry = &registry;
    o.content_dir = TOYTRAIN_TEST_DIR "/fixtures/content";
    eng::HeadlessDriver d(o);
    std::string error;
    ASSERT_TRUE(d.load_file(o.content_dir + "/scenes/snap_in.json", &error)) << error;
    // The first frame lets the controller add the drag, and the second gives the drag a frame
    // before the press.
    d.step(2);

    eng::Object* part = d.world().find("part1");
    eng::Object* slot = d.world().find("part1a");
    // The part is grabbed off its centre, and the same offset is used at the slot, so a part that
    // keeps its distance from the finger ends centred on it.
    const eng::Vec2 grab = part->position().xy() + eng::Vec2{0.3f, 0.2f};
    const eng::Vec2 onto = slot->position().xy() + eng::Vec2{0.3f, 0.2f};
    d.drag(grab, onto, 30);

    auto* controller = d.world().find("scene4_trainfix")->get<fixture_controller>();
    EXPECT_EQ(controller->go_backs, 1);
    EXPECT_EQ(part->parent(), d.world().find("new"));
    EXPECT_EQ(d.world().find("new")->child_count(), 1);
    EXPECT_EQ(slot->sprite()->tint.a, 1);
    EXPECT_EQ(part->sprite()->tint.a, 0);
    EXPECT_EQ(GameManager::Instance().pick_parts, 1);
    EXPECT_EQ(d.particles_played("stars"), 1);
    EXPECT_EQ(d.sounds_played(), (std::vector<std::string>{"pop", "cheer", "voice"})) << "the lift, then the celebration";
}

}  // namespace
