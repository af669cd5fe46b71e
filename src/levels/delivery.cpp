#include "levels/delivery.h"

#include <string>

#include "feedback/celebration.h"
#include "levels/age_fit.h"
#include "levels/drag.h"
#include "levels/part_names.h"
#include "platform/base/log.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"

using eng::Ease;
using eng::Object;

std::span<const eng::Method> Delivery::methods() const {
    // The ride's completion refers to stop_all by this string, so it must match the one given to
    // then().
    static const eng::Method table[] = {eng::method<&Delivery::stop_all>("stop_all")};
    return table;
}

void Delivery::on_overlap_began(Object& other) {
    if (other.name() != "touch_track") return;
    // Only a piece the child may move is taken: a dimmed one (no drag behaviour) that meets
    // the conveyor stays where it is and never counts.
    const Object& piece = object();
    for (const DeliveryKind& k : variant_.kinds) {
        const bool kind = k.tag ? piece.tag == k.tag : piece.name() == k.name;
        // The loop does not stop at a match. deliver takes away the Drag tested here, which keeps
        // another matching row or a second overlap from delivering the piece again.
        if (kind && piece.get<Drag>()) deliver(k.voices);
    }
}

void Delivery::deliver(int voices) {
    Object& piece = object();
    // Out of the child's hand at once: no release will put it back.
    piece.remove<Drag>();
    piece.remove_collider();

    for (const char* name : {"track1", "track2", "track3"})
        if (Object* t = find(name); t && t->animator()) t->animator()->play();
    if (variant_.hides_arrow)
        if (Object* arrow = find("Arrow"); arrow && arrow->sprite()) arrow->sprite()->tint = eng::Color::white(0);
    for (int i = 1; i <= 12; ++i) {
        Object* gear = find("gear" + std::to_string(i));
        world().tweens().rotate(gear, -1440).time(5).ease(Ease::linear).loop(eng::Loop::loop);
        world().tweens().resume_all(gear);
    }
    // The belt carries it to "delivered", past the right end of every view.
    const Object* end = find("delivered");
    const eng::Vec3 to = end ? end->position() : piece.position();
    world().tweens().move(piece, {.x = to.x, .y = to.y}).time(age_fit(world(), variant_.level).belt)
        .ease(Ease::linear)
        .then(&piece, "stop_all", &piece);
    celebrate_placement(*this, part_name(world(), piece), voices);
}

void Delivery::stop_all(Object* abc) {
    if (Object* host = find(variant_.controller)) host->send("show", abc);
    if (variant_.handed_over_line) eng::log().debug(variant_.handed_over_line);
}

void ConveyorLevel::show(Object* abc) {
    if (abc) abc->set_parent(find("delivered"), true);
}

void ConveyorLevel::fit_belt_to_age(int level) {
    const float reach = age_fit(world(), level).reach;
    if (Object* t = find("touch_track"); t && t->collider()) t->collider()->size = t->collider()->size + eng::Vec2{2 * reach, 2 * reach};
}

void ConveyorLevel::track() {
    if (Object* t = find("touch_track")) t->remove_collider();
}
