#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/driver.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "platform/services/rating_prompt.h"

using eng::Behaviour;
using eng::Object;
using eng::World;

namespace {

// Not owned: it points at a vector of the running test. While it is null, note drops its text, so
// a behaviour may still be called when no test is listening.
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
    // This table is how the string "ping", given to a tween or a button, finds ping(). It is
    // static because the returned span only refers to it; a plain local array would be gone by the
    // time the caller reads it.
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
        // The camera comes first so that every test can turn world points into screen points. The
        // test for kept objects also uses it as the unmarked object that a load must take away.
        Object& cam = world.create("Main Camera");
        cam.add_camera();
    }
    // Runs before the members are destroyed, so calls made while the world goes down are dropped,
    // not written.
    void TearDown() override { journal = nullptr; }
    // The collider is one unit square about the object's position: a box at x = 0 reaches from
    // -0.5 to 0.5. The tests pick their pointer positions by this.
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
    // The tween lasts exactly one frame, so it ends in the first one, and its ping shows that
    // tweens finish after the every-frame calls.
    world.tweens().move(a, {.x = 0.1f}).time(1.0f / 60).then(&a, "ping");
    // a covers x from -0.5 to 0.5 and b from 0 to 1. They overlap between 0 and 0.5, and -0.3 lies
    // outside that strip.
    world.pointer_down(world.world_to_screen({-0.3f, 0}));  // on a only
    world.frame(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.created", "b.created", "a.first", "b.first", "a.overlap:b",
                                               "b.overlap:a", "a.down", "a.every", "b.every", "a.ping"}));
    calls.clear();
    // The pointer is still held and has not moved, yet a gets a drag: holding is enough.
    world.frame(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.drag", "a.every", "b.every"})) << "overlap-began fires once";
}

TEST_F(WorldTest, behaviour_attached_while_running_is_created_at_once_and_starts_next_frame) {
    Object& a = world.create("a");
    world.frame(0.1f);
    a.add<Recorder>();
    // Checked before the next frame runs, which proves that add itself made the call.
    EXPECT_EQ(calls, std::vector<std::string>{"a.created"});
    world.frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.created", "a.first", "a.every"}));
}

TEST_F(WorldTest, destroyed_object_leaves_lookup_at_once_and_gets_no_more_calls) {
    Object& first = world.create("twin");
    first.add<Recorder>();
    Object& second = world.create("twin");
    const std::uint32_t first_id = first.id(), second_id = second.id();
    world.frame(0.1f);
    EXPECT_EQ(world.find("twin"), &first);
    EXPECT_EQ(world.find_by_id(first_id), &first);
    first.destroy();
    EXPECT_EQ(world.find("twin"), &second);
    EXPECT_EQ(world.find_by_id(first_id), nullptr) << "gone at once, before the frame's sweep";
    calls.clear();
    world.frame(0.1f);
    EXPECT_TRUE(calls.empty());
    const Object& later = world.create("later");
    for (const std::uint32_t id : {first_id, 0u, later.id() + 1}) EXPECT_EQ(world.find_by_id(id), nullptr) << id;
    EXPECT_EQ(world.find_by_id(second_id), &second);
    EXPECT_EQ(world.find_by_id(later.id()), &later);
    second.destroy();
    EXPECT_EQ(world.find("twin"), nullptr);
    EXPECT_EQ(world.find_by_id(second_id), nullptr);
}

TEST_F(WorldTest, removed_behaviour_gets_no_more_calls) {
    Object& a = box("a", {0, 0, 0});
    Recorder& r = a.add<Recorder>();
    world.frame(0.1f);
    a.remove(r);
    calls.clear();
    // The object and its collider are still there, so the press does land on a; only the behaviour
    // that would have heard of it is gone.
    world.pointer_down(world.world_to_screen({0, 0}));
    world.frame(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{});
    EXPECT_EQ(a.get<Recorder>(), nullptr);
}

TEST_F(WorldTest, load_requested_in_a_step_takes_effect_after_it) {
    int built = 0;
    // The builder returns true to say that the scene exists. What follows from false is tested at
    // the end of the file.
    world.set_scene_builder([&](World& w, int index) {
        ++built;
        w.create("scene" + std::to_string(index));
        return true;
    });
    Object& old = world.create("old");
    // Only notes the request. Objects of the old scene stay usable for the rest of the step, which
    // matters to a behaviour that asks for a load in the middle of its own call.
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
    // The unmarked camera is gone, which shows that the load really took place and the other two
    // did not survive merely because nothing happened.
    EXPECT_EQ(world.find("Main Camera"), nullptr);
}

TEST_F(WorldTest, pointer_down_goes_to_highest_order_then_nearest_z_then_newest) {
    struct Case {
        const char* expected;
        int order_a, order_b;
        float z_a, z_b;
    };
    // A smaller z is nearer: in the second row b at -3 beats a at 0. In the last row order and z
    // are both equal, so b wins only because it was created after a.
    const Case cases[] = {
        {"a", 5, 1, 0, -3},  // order beats z
        {"b", 1, 1, 0, -3},  // same order: nearer z
        {"b", 1, 1, 2, 2},   // all equal: newest
    };
    for (const Case& c : cases) {
        // A world of its own for each row, so that boxes from earlier rows can't take the press.
        // Its calls go to got, not to the fixture's vector.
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
        // Needed before the row ends: got is declared after w and so is destroyed first, and a
        // call made while w goes down would otherwise write into a dead vector.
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
    // x = 3 is the middle of b, so b would hear of the move or the release if either were decided
    // by position.
    world.pointer_move(world.world_to_screen({3, 0}));
    world.frame(0.1f);
    world.pointer_up(world.world_to_screen({3, 0}));
    world.frame(0.1f);
    std::vector<std::string> pointer_calls;
    // The every-frame calls come in each frame from both objects and would hide the short pointer
    // sequence. Note that the frame of the press and the frame of the release add no drag of their
    // own.
    for (auto& c : calls)
        if (c.find("every") == std::string::npos) pointer_calls.push_back(c);
    EXPECT_EQ(pointer_calls, (std::vector<std::string>{"a.down", "a.drag", "a.up"}));
}

TEST_F(WorldTest, button_taps_only_while_enabled_and_only_when_released_on_it) {
    Object& target = world.create("controller");
    target.add<Recorder>();
    Object& button = box("next", {0, 0, 0});
    // The button names its target and method as strings, so the ping arrives at "controller" and
    // not at the button's own object.
    button.add_button() = {true, "controller", "ping", false};
    world.frame(0.1f);
    // Press and release get a frame each. The result is the number of pings since the press, so
    // each call of tap stands alone.
    auto tap = [&](eng::Vec2 down, eng::Vec2 up) {
        calls.clear();
        world.pointer_down(world.world_to_screen(down));
        world.frame(0.1f);
        world.pointer_up(world.world_to_screen(up));
        world.frame(0.1f);
        return std::count(calls.begin(), calls.end(), "controller.ping");
    };
    // 0.2 is still inside the box, which ends at 0.5, so a small slip of the finger counts as a
    // tap; 2 is well outside.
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
        // The last true makes this a button that Back may tap. The plain button below leaves it
        // out, and so is passed over in spite of its order of 300.
        b.add_button() = {true, name, "ping", false, true};
        return b;
    };
    // Back has to pass over disabled at 200 and hidden at 190. That leaves two at 180, of which
    // the newer one wins, and low at 150.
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
    // With its button gone, the overlay no longer counts, and the next press falls to the older
    // one at 180.
    world.find("high_newer_x")->destroy();
    EXPECT_EQ(back(), std::vector<std::string>{"high.ping"});
    world.find("high_x")->destroy();
    // Only the hidden, the disabled and the plain button are left now, and none of them may take
    // Back.
    world.find("low_x")->destroy();
    EXPECT_TRUE(back().empty());
    EXPECT_TRUE(world.back_went_down());
    // One, not three: the two presses that an overlay took never reached the scene.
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
    // The local values are worked out anew to keep the world ones. From the parent at (2, 1) to
    // the child at (1, 1) is (-1, 0); turned back by 90 degrees that is (0, 1), and divided by the
    // scale of 2 it is (0, 0.5).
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

// The children of an object, oldest first, as the sibling links give them, and the count.
std::string children_of(const Object& o) {
    std::string out;
    for (const Object* c = o.first_child(); c; c = c->next_sibling()) out += c->name();
    // The count is asked for separately from the walk, so "abc/4" would show links and count that
    // disagree.
    return out + "/" + std::to_string(o.child_count());
}

TEST_F(WorldTest, children_keep_their_order_as_siblings_come_and_go) {
    struct Case {
        const char* what;
        void (*act)(Object& p, Object& q, Object* const* kids);
        const char* p_after;
        const char* q_after;
    };
    const Case cases[] = {
        {"as made", [](Object&, Object&, Object* const*) {}, "abcd/4", "/0"},
        {"the oldest moves", [](Object&, Object& q, Object* const* k) { k[0]->set_parent(&q); }, "bcd/3", "a/1"},
        {"a middle one moves", [](Object&, Object& q, Object* const* k) { k[1]->set_parent(&q); }, "acd/3", "b/1"},
        {"the newest moves", [](Object&, Object& q, Object* const* k) { k[3]->set_parent(&q); }, "abc/3", "d/1"},
        {"away and back: now the newest",
         [](Object& p, Object& q, Object* const* k) { k[0]->set_parent(&q), k[0]->set_parent(&p); }, "bcda/4", "/0"},
        {"two move, in turn",
         [](Object&, Object& q, Object* const* k) { k[2]->set_parent(&q), k[0]->set_parent(&q); }, "bd/2", "ca/2"},
        {"to the top", [](Object&, Object&, Object* const* k) { k[2]->set_parent(nullptr); }, "abd/3", "/0"},
        {"a middle one destroyed", [](Object&, Object&, Object* const* k) { k[1]->destroy(); }, "acd/3", "/0"},
        {"every one destroyed",
         [](Object&, Object&, Object* const* k) { for (int i = 0; i < 4; ++i) k[i]->destroy(); }, "/0", "/0"},
        {"a cycle is refused", [](Object& p, Object&, Object* const* k) { p.set_parent(k[0]); }, "abcd/4", "/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& p = world.create("p");
        Object& q = world.create("q");
        Object* kids[4];
        for (int i = 0; i < 4; ++i) kids[i] = &world.create(std::string(1, static_cast<char>('a' + i)), &p);
        c.act(p, q, kids);
        EXPECT_EQ(children_of(p), c.p_after);
        EXPECT_EQ(children_of(q), c.q_after);
        EXPECT_EQ(p.parent(), nullptr);
        for (Object* k : kids)
            if (!k->destroyed()) { EXPECT_TRUE(k->parent() == &p || k->parent() == &q || !k->parent()); }
    }
}

// Runs a hook when its object is destroyed.
class OnDestroyed : public Recorder {
public:
    std::function<void()> hook;
    void on_destroyed() override {
        // The journal entry comes first, so what the hook sets off is listed after it:
        // "b.destroyed" stands before "n.created".
        Recorder::on_destroyed();
        if (hook) hook();
    }
};

TEST_F(WorldTest, a_parent_goes_after_every_child_even_when_a_child_changes_the_family_as_it_goes) {
    struct Case {
        const char* what;
        void (*hook)(World& w, Object& p, Object& a);  // b's on_destroyed
        std::vector<std::string> calls;
    };
    // Children go newest first, then the parent. In the second row a is destroyed from inside b's
    // call and must not be destroyed again when its turn comes. In the last row n joins p while p
    // is going; being the newest, it goes before a.
    const Case cases[] = {
        {"nothing", [](World&, Object&, Object&) {}, {"c.destroyed", "b.destroyed", "a.destroyed", "p.destroyed"}},
        {"b destroys its older sibling", [](World&, Object&, Object& a) { a.destroy(); },
         {"c.destroyed", "b.destroyed", "a.destroyed", "p.destroyed"}},
        {"b destroys the parent again", [](World&, Object& p, Object&) { p.destroy(); },
         {"c.destroyed", "b.destroyed", "a.destroyed", "p.destroyed"}},
        {"b gives the parent a new child", [](World& w, Object& p, Object&) { w.create("n", &p).add<Recorder>(); },
         {"c.destroyed", "b.destroyed", "n.created", "n.destroyed", "a.destroyed", "p.destroyed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& p = world.create("p");
        p.add<Recorder>();
        Object& a = world.create("a", &p);
        a.add<Recorder>();
        OnDestroyed& b = world.create("b", &p).add<OnDestroyed>();
        world.create("c", &p).add<Recorder>();
        // The hook runs inside p.destroy() below, while p, a and w are all still in reach, so
        // holding them by reference is enough.
        b.hook = [&w = world, &p, &a, hook = c.hook] { hook(w, p, a); };
        calls.clear();
        p.destroy();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(children_of(p), "/0");
        world.frame(0.1f);
    }
}

// A behaviour of a type the world keeps spares of.
class Kept : public Recorder {
public:
    int steps = 0;  // how much this one has lived
    // Does not pass the call on to Recorder, so "every" is missing from the journals of the tests
    // below.
    void on_every_frame() override { ++steps; }
};

TEST_F(WorldTest, a_kept_behaviour_is_built_fresh_in_a_spare_place_only_once_its_frame_has_ended) {
    // One place is made ahead, for first; second then needs another, because the first place is
    // not free yet.
    world.keep_room_for<Kept>(1);
    Object& a = world.create("a");
    Kept& first = a.add<Kept>();
    world.frame(0.1f);
    EXPECT_EQ(first.steps, 1);
    // Its object goes while it is live: it hears of it once, and its place waits for the
    // frame's end, so an attach in the same frame cannot land on it.
    calls.clear();
    a.destroy();
    Object& b = world.create("b");
    Kept& second = b.add<Kept>();
    EXPECT_NE(static_cast<void*>(&second), static_cast<void*>(&first));
    EXPECT_TRUE(first.removed());
    EXPECT_EQ(first.steps, 1) << "still the old one, untouched";
    world.frame(0.1f);
    // From the next frame on, the next one is built where the first one was, as new; the
    // place was not given back, so nothing allocated meanwhile can take it.
    const auto meanwhile = std::make_unique<Kept>();
    Object& c = world.create("c");
    Kept& third = c.add<Kept>();
    EXPECT_EQ(static_cast<void*>(&third), static_cast<void*>(&first));
    EXPECT_EQ(third.steps, 0);
    EXPECT_FALSE(third.removed());
    EXPECT_FALSE(third.started());
    // The reused place must have forgotten its old owner as well as its old count.
    EXPECT_EQ(&third.object(), &c);
    EXPECT_EQ(c.get<Kept>(), &third);
    world.frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.destroyed", "b.created", "b.first", "c.created", "c.first"}));
    EXPECT_EQ(third.steps, 1);
    // b lived through two frames, c only through the last one.
    EXPECT_EQ(second.steps, 2);
}

TEST_F(WorldTest, a_behaviour_removed_and_put_back_in_one_frame_is_a_new_one_and_the_old_place_is_reused_after) {
    world.keep_room_for<Kept>(1);
    Object& arrow = world.create("arrow");
    Kept* bob = &arrow.add<Kept>();
    world.frame(0.1f);
    std::vector<void*> places{bob};
    std::vector<std::unique_ptr<Kept>> meanwhile;  // allocated between presses
    for (int press = 0; press < 4; ++press) {
        meanwhile.push_back(std::make_unique<Kept>());
        // Removing and adding happen between the same two frames, so the place just left can't be
        // used yet.
        arrow.remove(*bob);
        bob = &arrow.add<Kept>();
        EXPECT_EQ(arrow.get<Kept>(), bob);
        places.push_back(bob);
        world.frame(0.1f);
        EXPECT_EQ(bob->steps, 1) << "press " << press;
    }
    // Two places take turns: the one removed in a frame is free from the next.
    EXPECT_NE(places[0], places[1]);
    // Five places are noted, the first one and one for each press: P, Q, P, Q, P. Each must equal
    // the one two before it.
    for (std::size_t i = 2; i < places.size(); ++i) EXPECT_EQ(places[i], places[i - 2]);
}

TEST_F(WorldTest, kept_behaviours_of_a_scene_are_reused_by_the_next_scene_as_new_ones) {
    std::vector<void*> built;
    world.set_scene_builder([&](World& w, int index) {
        for (int i = 0; i < 3; ++i) {
            Object& o = w.create("s" + std::to_string(index) + "_" + std::to_string(i));
            built.push_back(&o.add<Kept>());
        }
        return true;
    });
    // Has to come before the first load, so that the places of scene 1 are kept from the start.
    world.keep_room_for<Kept>(0);  // kept, none made ahead
    world.load_scene(1);
    world.frame(0.1f);
    // The second frame takes the old behaviours to two steps, so a count carried over into scene 2
    // could not pass for the one step expected there.
    world.frame(0.1f);
    const std::vector<void*> first(built.begin(), built.end());
    built.clear();
    calls.clear();
    world.load_scene(2);
    world.frame(0.1f);
    // Compared as sets, because which object gets which place does not matter here.
    EXPECT_EQ(std::set<void*>(built.begin(), built.end()), std::set<void*>(first.begin(), first.end()))
        << "the second scene's live in the first scene's places";
    for (void* b : built) {
        Kept& k = *static_cast<Kept*>(static_cast<Behaviour*>(b));
        EXPECT_EQ(k.steps, 1) << "only this scene's frame: " << k.object().name();
        EXPECT_EQ(k.object().name().substr(0, 3), "s2_");
    }
    // All of the old scene goes before any of the new one is created; that is why three places are
    // enough for both.
    EXPECT_EQ(calls, (std::vector<std::string>{"s1_0.destroyed", "s1_1.destroyed", "s1_2.destroyed", "s2_0.created",
                                               "s2_1.created", "s2_2.created", "s2_0.first", "s2_1.first",
                                               "s2_2.first"}));
}

TEST_F(WorldTest, delayed_call_of_zero_seconds_from_a_call_runs_in_a_later_frame) {
    Object& a = world.create("a");
    Recorder& r = a.add<Recorder>();
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        // The call puts itself back each time. If a delay of zero were served in the same frame,
        // this frame would never end.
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

// Asks for a 0 s call once, from the place the test names: the frame that asks must be drawn
// before the call runs, wherever in the frame it was asked.
struct ZeroWait : Behaviour {
    enum class From { every_frame, pointer_down, tween_completion } from;
    bool asked = false;
    int runs = 0;
    double asked_at = -1;
    void ask() {
        if (asked) return;
        asked = true;
        asked_at = world().time();
        world().timers().after(*this, 0, [this] { ++runs; });
    }
    void on_every_frame() override {
        if (from == From::every_frame) ask();
    }
    void on_pointer_down() override {
        if (from == From::pointer_down) ask();
    }
    std::span<const eng::Method> methods() const override {
        static const eng::Method t[] = {eng::method<&ZeroWait::ask>("ask")};
        return t;
    }
};

TEST_F(WorldTest, a_zero_second_call_asked_in_the_middle_of_a_frame_runs_in_the_next_frame) {
    using From = ZeroWait::From;
    for (const From from : {From::every_frame, From::pointer_down, From::tween_completion}) {
        SCOPED_TRACE(static_cast<int>(from));
        Object& o = box("asker" + std::to_string(static_cast<int>(from)), {0, 0, 0}, 5);
        ZeroWait& z = o.add<ZeroWait>();
        z.from = from;
        if (from == From::tween_completion) world.tweens().move(o, {.x = 0}).time(0.05f).then(o, "ask");
        if (from == From::pointer_down) world.pointer_down(world.world_to_screen({0, 0}));
        int frames = 0;
        while (!z.asked && frames++ < 10) world.frame(1 / 60.f);
        ASSERT_TRUE(z.asked);
        EXPECT_EQ(z.runs, 0) << "not in the frame that asked";
        world.frame(1 / 60.f);
        EXPECT_EQ(z.runs, 1) << "in the very next frame";
        world.frame(1 / 60.f);
        EXPECT_EQ(z.runs, 1);
        if (from == From::pointer_down) world.pointer_up(world.world_to_screen({0, 0}));
        o.destroy();
        world.frame(1 / 60.f);
    }
}

TEST(RandomTest, integer_ranges_are_inclusive_and_floats_reach_both_ends_in_range) {
    eng::Random r(42);
    bool lo = false, hi = false;
    // The seed is fixed, so each run draws the same numbers. With 16 values and 2000 draws, both
    // ends are as good as certain to turn up.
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
        // A fresh driver for each pass, so the count of error lines starts from an empty log.
        eng::HeadlessDriver d{eng::DriverOptions{}};
        d.world().set_scene_builder([](World&, int) { return false; });
        std::vector<int> missing;
        if (handled) d.world().on_missing_scene = [&](int index) { missing.push_back(index); };
        // The builder refuses every index; the refusal comes to light only in the step, when the
        // load is carried out.
        d.world().load_scene(9);
        d.step();
        EXPECT_EQ(d.log().texts(eng::LogLevel::error).size(), handled ? 0u : 1u);
        EXPECT_EQ(missing, handled ? std::vector<int>{9} : std::vector<int>{});
    }
}

}  // namespace

// A world made without a rating service (a test, a tool, a shell of its own) may still be asked
// for the prompt, as a level's end asks: it never appears, and the frame goes on.
TEST(WorldServicesTest, the_rating_prompt_without_a_rating_service_never_appears_and_throws_nothing) {
    eng::World world;
    EXPECT_NO_THROW({
        world.rating().count_event();
        world.rating().show_if_conditions_met();
        world.frame(1.0f / 60);
    });
    EXPECT_EQ(&world.rating(), &world.rating()) << "made once";
    EXPECT_TRUE(world.objects().empty()) << "nothing drawn over the scene";
}
