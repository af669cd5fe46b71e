// The delivery of the two conveyor levels (the train delivery level and the parts level): a
// piece the child is dragging that touches "touch_track" is taken at once. The conveyor runs,
// the cogs spin, and the piece rides to the delivery point, where the level controller files
// it under "delivered". One mechanism; each level's drop behaviour is a DeliveryVariant, and
// each level's controller a ConveyorLevel.
#pragma once

#include <span>

#include "platform/core/behaviour.h"

struct DeliveryKind {
    const char* tag;   // a piece of this tag, or
    const char* name;  // of this name, is delivered
    int voices;        // and cheered by one of "voice" 1 to this
};

struct DeliveryVariant {
    std::span<const DeliveryKind> kinds;  // tested in this order
    const char* controller;               // object whose controller's show() files the piece
    bool hides_arrow;                     // the parts level's hint arrow goes at each delivery
    const char* handed_over_line;         // debug line once the piece is filed, or none
    int level;                            // build index: its age fit sets the ride's time
};

class Delivery : public eng::Behaviour {
public:
    void on_overlap_began(eng::Object& other) override;
    std::span<const eng::Method> methods() const override;

protected:
    explicit Delivery(const DeliveryVariant& variant) : variant_(variant) {}

private:
    // The completion of the ride: hands the piece to the controller.
    void stop_all(eng::Object* abc);
    void deliver(int voices);

    const DeliveryVariant& variant_;
};

// What the controllers of both conveyor levels share: a delivered piece is filed under
// "delivered", where the level counts it, and once the level is over the conveyor takes no more.
class ConveyorLevel : public eng::Behaviour {
public:
    // Files a delivered piece under "delivered" (the delivery calls it by name, "show").
    void show(eng::Object* abc);

protected:
    // First frame: the belt takes pieces from as far off as the child's age asks (its
    // collider grows by the level's reach on every side).
    void fit_belt_to_age(int level);
    // Completion of the end's "next" button tween: the conveyor's collider goes.
    void track();
};
