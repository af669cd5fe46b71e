#include "levels/collision_script.h"

#include <cstdio>
#include <string>

#include "levels/drag.h"
#include "levels/scene1_train.h"
#include "platform/core/components.h"
#include "platform/base/log.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"

using eng::Ease;
using eng::Object;

namespace {

constexpr float kDeliveryX = 18.78f, kDeliveryY = -1.67f;

// The groups in the order they are tested, and how many of the voices each may pick from.
struct Group {
    const char* tag;
    int voices;
};
const Group kGroups[] = {{"yellows", 7}, {"greens", 3}, {"blacks", 3}, {"reds", 7}};

std::string vector_text(eng::Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

void play_audio(Object* o) {
    if (o && o->audio()) o->audio()->play(*o);
}

}  // namespace

std::span<const eng::Method> CollisionScript::methods() const {
    static const eng::Method table[] = {eng::method<&CollisionScript::stop_all>("stop_all")};
    return table;
}

void CollisionScript::on_overlap_began(Object& other) {
    for (const Group& g : kGroups)
        if (object().tag == g.tag && other.name() == "touch_track") deliver(g.voices);
}

void CollisionScript::deliver(int voices) {
    Object& piece = object();
    // Out of the child's hand at once: no release will put it back.
    piece.remove<s1_drag>();
    piece.remove_collider();

    for (const char* name : {"track1", "track2", "track3"})
        if (Object* t = find(name); t && t->animator()) t->animator()->play();
    for (int i = 1; i <= 12; ++i) {
        Object* gear = find("gear" + std::to_string(i));
        world().tweens().rotate(gear, -1440).time(5).ease(Ease::linear).loop(eng::Loop::loop);
        world().tweens().resume_all(gear);
    }
    world().tweens().move(piece, {.x = kDeliveryX, .y = kDeliveryY}).time(2).ease(Ease::linear)
        .then(&piece, "stop_all", &piece);
    if (Object* stars = find("stars"); stars && stars->particles()) stars->particles()->play(*stars);
    play_audio(find("random" + std::to_string(world().random().range(1, 16))));
    play_audio(find("voice" + std::to_string(world().random().range(1, voices))));
}

void CollisionScript::stop_all(Object* abc) {
    if (Object* host = find("scene1_train"))
        if (auto* controller = host->get<scene1_train>()) controller->show(abc);
    eng::log().debug("delivered");
}

void CollisionScript::on_every_frame() {
    if (!Yes) return;
    eng::log().debug("position :" + vector_text(object().position()));
    eng::log().debug("Local Position :" + vector_text(object().local_position()));
}
