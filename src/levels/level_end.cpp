/*
 * Plays the "wakeup_stars" particles and the "end_scene" audio; each is skipped if its object or
 * component is absent.
 */
#include "levels/level_end.h"

#include "platform/core/components.h"
#include "platform/core/world.h"

void celebrate_level_end(eng::World& world) {
    if (eng::Object* stars = world.find("wakeup_stars"); stars && stars->particles()) stars->particles()->play(*stars);
    if (eng::Object* end = world.find("end_scene"); end && end->audio()) end->audio()->play(*end);
}
