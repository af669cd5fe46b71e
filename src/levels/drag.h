// Dragging parts with one finger. One mechanism; the six behaviours differ only by the
// DragVariant data next to each: which parts it lifts, what it does extra on pointer-down,
// drag step and release, and (for the build levels) the snap-in that places the part.
#pragma once

#include <string>
#include <string_view>

#include "levels/drag_event.h"
#include "platform/core/behaviour.h"
#include "platform/base/math.h"

class GameManager;

// A tag one of the drag behaviours lifts: a part a child may some time move.
bool is_part_tag(const std::string& tag);

struct DragVariant {
    enum class PartTest { none, colour_tags, colour_tags_or_common_items, tag_parts, tag_items };
    enum class Extra { none, hint_arrow, slot };  // what pointer-down shows, release hides
    PartTest test;
    Extra extra;
    // Snap-in (Extra::slot only): the counter it raises, and the controller it hands back to.
    int GameManager::*counter;
    const char* controller;
    const char* controller_method;
    int level;  // build index: its age fit widens the snap-in window (0: none)
};

class Drag : public eng::Behaviour {
public:
    Drag();

    // Public in the scenes: where the part returns on release and its resting sorting order,
    // both read on the behaviour's first frame.
    eng::Vec3 pos{};
    int sort_ord = 0;

    DragEvent::Token subscribe_down(DragEvent::Callback c) { return ActionDownEvent.subscribe(std::move(c)); }
    DragEvent::Token subscribe_move(DragEvent::Callback c) { return ActionMoveEvent.subscribe(std::move(c)); }
    DragEvent::Token subscribe_up(DragEvent::Callback c) { return ActionUpEvent.subscribe(std::move(c)); }
    void unsubscribe_down(DragEvent::Token t) { ActionDownEvent.unsubscribe(t); }
    void unsubscribe_move(DragEvent::Token t) { ActionMoveEvent.unsubscribe(t); }
    void unsubscribe_up(DragEvent::Token t) { ActionUpEvent.unsubscribe(t); }

    // Puts the hint arrow "Arrow" at local (pX, pY) and restarts its bob.
    void downArrow(float pX, float pY);

    void on_first_frame() override;
    void on_every_frame() override;
    void on_destroyed() override;
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;

    // A part goes into its slot: untouchable, hidden, its slot shown, filed under "new". The
    // snap-in does this, and a build level for the parts a younger child is spared.
    static void place_in_slot(eng::World& world, eng::Object& part, eng::Object& slot);

protected:
    explicit Drag(const DragVariant& variant) : variant_(variant) {}
    // The snap-in: places `first_object` when it lies within 0.5 of `second_object`.
    void snap_in(const std::string& first_object, const std::string& second_object);

private:
    bool part_test() const;
    eng::Vec2 pointer_world() const;
    void extra_down();
    void extra_drag();
    void extra_up();
    void set_slot_alpha(float alpha);
    void glide_back_from(eng::Vec2 dropped_at);
    void set_glide_offset(eng::Vec2 offset);

    const DragVariant& variant_;
    eng::Vec3 screenPoint{};  // only its z, the pointer's depth, is read: always 0
    eng::Vec3 offset{};
    DragEvent ActionDownEvent;
    DragEvent ActionMoveEvent;
    DragEvent ActionUpEvent;
    // A part let go in the wrong place is back at `pos` at once; only its picture glides
    // there from where it was dropped.
    float glide_time_ = -1;  // seconds into the glide; < 0: not gliding
    eng::Vec2 glide_from_{};  // the picture's offset from `pos` when it was let go
};

class s1_drag : public Drag {
public:
    s1_drag();
};

class s2_drag : public Drag {
public:
    s2_drag();
};

class s3_drag : public Drag {
public:
    s3_drag();
    void place_sprites(const std::string& first_object, const std::string& second_object) {
        snap_in(first_object, second_object);
    }
};

class s4_drag : public Drag {
public:
    s4_drag();
    void place_egnine(const std::string& first_object, const std::string& second_object) {
        snap_in(first_object, second_object);
    }
};

class s5_drag : public Drag {
public:
    s5_drag();
    void place_egnine(const std::string& first_object, const std::string& second_object) {
        snap_in(first_object, second_object);
    }
};

// The hint arrow's bobs: one ping-pong move, 0.2 below or to the right of where the object
// stands on its first frame.
class DownArrowEffect : public eng::Behaviour {
public:
    void on_first_frame() override;
};

class LeftArrowEffect : public eng::Behaviour {
public:
    void on_first_frame() override;
};
