#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/driver.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"

using eng::Behaviour;
using eng::Object;
using eng::World;

namespace {

std::vector<std::string>* journal = nullptr;

// Writes every engine call it gets into the journal, tagged with its object's name.
class Recorder : public Behaviour {
public:
    void note(const std::string& what) {
        if (journal) journal->push_back(object().name() + "." + what);
    }
    void on_created() override { note("created"); }
    void on_first_frame() override { note("first"); }
    void on_every_frame() override { note("every"); }
    void on_pointer_down() override { note("down"); }
    void on_pointer_drag() override { note("drag"); }
    void on_pointer_up() override { note("up"); }
    void on_overlap_began(Object& other) override { note("overlap:" + other.name()); }
    void on_destroyed() override { note("destroyed"); }
    std::span<const eng::Method> methods() const override {
        static const eng::Method t[] = {eng::method<&Recorder::ping>("ping")};
        return t;
    }
    void ping() { note("ping"); }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal = &calls;
        Object& cam = world.create("Main Camera");
        cam.add_camera();
    }
    void TearDown() override { journal = nullptr; }
    Object& box(const std::string& name, eng::Vec3 at, int order = 0) {
        Object& o = world.create(name);
        o.set_local_position(at);
        o.add_sprite().order = order;
        o.add_collider().size = {1, 1};
        return o;
    }
    std::vector<std::string> calls;
    World world;
};

TEST_F(WorldTest, frame_runs_its_phases_in_order) {
    Object& a = box("a", {0, 0, 0});
    Object& b = box("b", {0.5f, 0, 0});
    a.add<Recorder>();
    b.add<Recorder>();
    world.tweens().move(a, {.x = 0.1f}).time(1.0f / 60).then(&a, "ping");
    world.pointer_down(world.world_to_screen({-0.3f, 0}));  // on a only
    world.frame(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.created", "b.created", "a.first", "b.first", "a.overlap:b",
                                               "b.overlap:a", "a.down", "a.every", "b.every", "a.ping"}));
    calls.clear();
    world.frame(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.drag", "a.every", "b.every"})) << "overlap-began fires once";
}

TEST_F(WorldTest, behaviour_attached_while_running_is_created_at_once_and_starts_next_frame) {
    Object& a = world.create("a");
    world.frame(0.1f);
    a.add<Recorder>();
    EXPECT_EQ(calls, std::vector<std::string>{"a.created"});
    world.frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.created", "a.first", "a.every"}));
}

TEST_F(WorldTest, destroyed_object_leaves_lookup_at_once_and_gets_no_more_calls) {
    Object& first = world.create("twin");
    first.add<Recorder>();
    Object& second = world.create("twin");
    world.frame(0.1f);
    EXPECT_EQ(world.find("twin"), &first);
    first.destroy();
    EXPECT_EQ(world.find("twin"), &second);
    calls.clear();
    world.frame(0.1f);
    EXPECT_TRUE(calls.empty());
    second.destroy();
    EXPECT_EQ(world.find("twin"), nullptr);
}

TEST_F(WorldTest, removed_behaviour_gets_no_more_calls) {
    Object& a = box("a", {0, 0, 0});
    Recorder& r = a.add<Recorder>();
    world.frame(0.1f);
    a.remove(r);
    calls.clear();
    world.pointer_down(world.world_to_screen({0, 0}));
    world.frame(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{});
    EXPECT_EQ(a.get<Recorder>(), nullptr);
}

TEST_F(WorldTest, load_requested_in_a_step_takes_effect_after_it) {
    int built = 0;
    world.set_scene_builder([&](World& w, int index) {
        ++built;
        w.create("scene" + std::to_string(index));
        return true;
    });
    Object& old = world.create("old");
    world.load_scene(3);
    EXPECT_EQ(world.find("old"), &old) << "still the old scene until the next frame";
    EXPECT_EQ(built, 0);
    world.frame(0.1f);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(world.find("old"), nullptr);
    EXPECT_NE(world.find("scene3"), nullptr);
    EXPECT_EQ(world.scene_index(), 3);
}

TEST_F(WorldTest, objects_kept_across_loads_survive_with_their_children) {
    world.set_scene_builder([](World&, int) { return true; });
    Object& root = world.create("music");
    Object& child = world.create("child", &root);
    world.keep_across_loads(child);  // marks its root
    world.load_scene(1);
    world.frame(0.1f);
    EXPECT_EQ(world.find("music"), &root);
    EXPECT_EQ(world.find("child"), &child);
    EXPECT_EQ(world.find("Main Camera"), nullptr);
}

TEST_F(WorldTest, pointer_down_goes_to_highest_order_then_nearest_z_then_newest) {
    struct Case {
        const char* expected;
        int order_a, order_b;
        float z_a, z_b;
    };
    const Case cases[] = {
        {"a", 5, 1, 0, -3},  // order beats z
        {"b", 1, 1, 0, -3},  // same order: nearer z
        {"b", 1, 1, 2, 2},   // all equal: newest
    };
    for (const Case& c : cases) {
        World w;
        w.create("cam").add_camera();
        std::vector<std::string> got;
        journal = &got;
        Object& a = w.create("a");
        a.set_local_position({0, 0, c.z_a});
        a.add_sprite().order = c.order_a;
        a.add_collider();
        a.add<Recorder>();
        Object& b = w.create("b");
        b.set_local_position({0, 0, c.z_b});
        b.add_sprite().order = c.order_b;
        b.add_collider();
        b.add<Recorder>();
        w.frame(0.1f);
        got.clear();
        w.pointer_down(w.world_to_screen({0.1f, 0.1f}));
        w.frame(0.1f);
        EXPECT_NE(std::find(got.begin(), got.end(), std::string(c.expected) + ".down"), got.end()) << c.expected;
        journal = &calls;
    }
}

TEST_F(WorldTest, drag_and_release_go_to_the_object_that_took_the_down_wherever_the_pointer_is) {
    Object& a = box("a", {0, 0, 0});
    box("b", {3, 0, 0}).add<Recorder>();
    a.add<Recorder>();
    world.frame(0.1f);
    calls.clear();
    world.pointer_down(world.world_to_screen({0, 0}));
    world.frame(0.1f);
    world.pointer_move(world.world_to_screen({3, 0}));
    world.frame(0.1f);
    world.pointer_up(world.world_to_screen({3, 0}));
    world.frame(0.1f);
    std::vector<std::string> pointer_calls;
    for (auto& c : calls)
        if (c.find("every") == std::string::npos) pointer_calls.push_back(c);
    EXPECT_EQ(pointer_calls, (std::vector<std::string>{"a.down", "a.drag", "a.up"}));
}

TEST_F(WorldTest, button_taps_only_while_enabled_and_only_when_released_on_it) {
    Object& target = world.create("controller");
    target.add<Recorder>();
    Object& button = box("next", {0, 0, 0});
    button.add_button() = {true, "controller", "ping", false};
    world.frame(0.1f);
    auto tap = [&](eng::Vec2 down, eng::Vec2 up) {
        calls.clear();
        world.pointer_down(world.world_to_screen(down));
        world.frame(0.1f);
        world.pointer_up(world.world_to_screen(up));
        world.frame(0.1f);
        return std::count(calls.begin(), calls.end(), "controller.ping");
    };
    EXPECT_EQ(tap({0, 0}, {0.2f, 0}), 1);
    EXPECT_EQ(tap({0, 0}, {2, 0}), 0) << "slid off";
    button.button()->enabled = false;
    EXPECT_EQ(tap({0, 0}, {0, 0}), 0);
}

// Back taps the close button of the topmost overlay (highest order, then newest) that is
// enabled and shown; the scene below hears of Back only when no overlay took it.
TEST_F(WorldTest, back_taps_the_topmost_close_button_before_the_scene_sees_it) {
    for (const char* name : {"low", "high", "high_newer", "hidden", "disabled"}) world.create(name).add<Recorder>();
    auto closer = [&](const char* name, int order) -> Object& {
        Object& b = box(std::string(name) + "_x", {0, 0, 0}, order);
        b.add_button() = {true, name, "ping", false, true};
        return b;
    };
    closer("low", 150);
    closer("high", 180);
    closer("high_newer", 180);
    closer("hidden", 190).set_active(false);
    closer("disabled", 200).button()->enabled = false;
    box("plain_button", {0, 0, 0}, 300).add_button() = {true, "low", "ping", false};  // not a closer
    int scene_backs = 0;
    world.on_back = [&] { ++scene_backs; };
    world.frame(0.1f);

    auto back = [&] {
        calls.clear();
        world.back_key();
        world.frame(0.1f);
        std::vector<std::string> pings;
        for (auto& c : calls)
            if (c.find(".ping") != std::string::npos) pings.push_back(c);
        return pings;
    };
    EXPECT_EQ(back(), std::vector<std::string>{"high_newer.ping"});
    EXPECT_FALSE(world.back_went_down());
    world.find("high_newer_x")->destroy();
    EXPECT_EQ(back(), std::vector<std::string>{"high.ping"});
    world.find("high_x")->destroy();
    world.find("low_x")->destroy();
    EXPECT_TRUE(back().empty());
    EXPECT_TRUE(world.back_went_down());
    EXPECT_EQ(scene_backs, 1);
    world.frame(0.1f);
    EXPECT_FALSE(world.back_went_down()) << "only in the frame it went down";
}

TEST_F(WorldTest, reparenting_keeps_the_world_position) {
    Object& parent = world.create("p");
    parent.set_local_position({2, 1, 3});
    parent.set_local_rotation(90);
    parent.set_local_scale({2, 2, 1});
    Object& child = world.create("c");
    child.set_local_position({1, 1, 0});
    child.set_parent(&parent);
    EXPECT_NEAR(child.position().x, 1, 1e-5);
    EXPECT_NEAR(child.position().y, 1, 1e-5);
    EXPECT_NEAR(child.position().z, 0, 1e-5);
    EXPECT_NEAR(child.rotation(), 0, 1e-4);
    EXPECT_NEAR(child.local_position().x, 0, 1e-5);
    EXPECT_NEAR(child.local_position().y, 0.5f, 1e-5);
    EXPECT_EQ(parent.child_count(), 1);
    child.destroy();
    EXPECT_EQ(parent.child_count(), 0) << "a destroyed child leaves its parent at once";
}

TEST_F(WorldTest, delayed_call_of_zero_seconds_from_a_call_runs_in_a_later_frame) {
    Object& a = world.create("a");
    Recorder& r = a.add<Recorder>();
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        world.timers().after(r, 0, again);
    };
    world.timers().after(r, 0, again);
    world.frame(0.1f);
    EXPECT_EQ(runs, 1);
    world.frame(0.1f);
    EXPECT_EQ(runs, 2);
    a.destroy();
    world.frame(0.1f);
    EXPECT_EQ(runs, 2) << "calls die with their behaviour";
}

TEST(RandomTest, integer_ranges_are_inclusive_and_floats_reach_both_ends_in_range) {
    eng::Random r(42);
    bool lo = false, hi = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(1, 16);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 16);
        lo = lo || v == 1;
        hi = hi || v == 16;
        const float f = r.range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(lo && hi);
    eng::Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next(), b.next()) << "a seed repeats the game";
}

// A scene that could not be built is an error, unless the shell takes it: a run that ends at
// a scene not built yet says so in its own words.
TEST(WorldMissingScene, is_an_error_line_unless_the_shell_takes_it) {
    for (const bool handled : {false, true}) {
        SCOPED_TRACE(handled ? "handled" : "not handled");
        eng::HeadlessDriver d{eng::DriverOptions{}};
        d.world().set_scene_builder([](World&, int) { return false; });
        std::vector<int> missing;
        if (handled) d.world().on_missing_scene = [&](int index) { missing.push_back(index); };
        d.world().load_scene(9);
        d.step();
        EXPECT_EQ(d.log().texts(eng::LogLevel::error).size(), handled ? 0u : 1u);
        EXPECT_EQ(missing, handled ? std::vector<int>{9} : std::vector<int>{});
    }
}

}  // namespace
