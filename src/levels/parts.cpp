#include "levels/parts.h"

#include <string>

#include "feedback/celebration.h"
#include "levels/age_fit.h"
#include "levels/drag.h"
#include "levels/model_outline.h"
#include "levels/next_button.h"
#include "platform/base/short_name.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "platform/services/rating_prompt.h"
#include "state/colours.h"
#include "state/game_manager.h"
#include "state/scene_list.h"

using eng::Ease;
using eng::Object;

namespace {

constexpr int kPerColour = 10;
constexpr int kPanBefore = 4;  // the camera pans on when four deliveries are left
constexpr float kSweepX = 9.6f, kPlayX = 4.29f;

// The colour groups in the order they pop in, with their delay.
struct Group {
    const char* prefix;
    float pop_in_delay;
};
const Group kPopIn[] = {{"red_item", 0.2f}, {"green_item", 0.6f}, {"yellow_item", 0.9f}, {"black_item", 1.8f}};
constexpr float kCommonPopInDelay = 2.0f;
const char* const kCommonItems[] = {"common_item1", "common_item2"};

eng::ShortName item(const char* prefix, int n) { return eng::ShortName() << prefix << n; }
// The group the child delivers is the bogie colour's ("yellow_item1" on).
eng::ShortName item(const ColourFlags& c, int n) { return eng::ShortName() << c.name << "_item" << n; }

}  // namespace

std::span<const eng::Method> scene2_parts::methods() const {
    static const eng::Method table[] = {
        eng::method<&scene2_parts::cam>("cam"),
        eng::method<&scene2_parts::drag_items>("drag_items"),
        eng::method<&scene2_parts::show>("show"),
        eng::method<&scene2_parts::track>("track"),
        eng::method<&scene2_parts::next>("next"),
    };
    return table;
}

void scene2_parts::on_first_frame() {
    hold_back_next(*this);
    // The chosen colour's items and the common ones become draggable; the hint arrow's bob
    // is taken off and put on again at every press.
    world().keep_room_for<s2_drag>(kPerColour + std::size(kCommonItems));
    world().keep_room_for<DownArrowEffect>(2);  // the bob on, and the one that follows
    check_first = false;
    check_sec = false;
    fit_belt_to_age(scenes::parts);
    object().add<DropZoneMark>();
    for (const Group& g : kPopIn)
        for (int n = 1; n <= kPerColour; ++n) {
            Object* o = find(item(g.prefix, n));
            world().tweens().scale(o, {.x = 1, .y = 1}).time(1).delay(g.pop_in_delay).ease(Ease::easeOutElastic);
            world().tweens().rotate(o, 1080).time(0.5f).ease(Ease::easeOutExpo);
        }
    for (const char* name : kCommonItems)
        world().tweens().scale(find(name), {.x = 1, .y = 1}).time(1).delay(kCommonPopInDelay).ease(Ease::easeOutElastic);
    move_camera(kSweepX, 0.2f, "cam");
}

void scene2_parts::move_camera(float x, float delay, const char* completion) {
    auto move = world().tweens().move(world().main_camera(), {.x = x, .y = 0}).time(2).delay(delay).ease(Ease::linear);
    if (completion) move.then(&object(), completion);
}

void scene2_parts::cam() { move_camera(kPlayX, 0, "drag_items"); }

void scene2_parts::make_draggable(Object* item) {
    if (!item) return;
    item->add<s2_drag>();
    // It keeps pulsing until it is picked up.
    world().tweens().scale(item, {.x = 0.95f, .y = 1.1f}).time(1).ease(Ease::easeOutElastic).loop(eng::Loop::ping_pong);
}

void scene2_parts::drag_items() {
    const GameManager& game = GameManager::Instance();
    for (const ColourFlags& c : kColourFlags) {
        if (!(game.*c.bogie)) continue;
        for (int n = 1; n <= kPerColour; ++n) make_draggable(find(item(c, n)));
        for (const char* name : kCommonItems) make_draggable(find(name));
        for (const ColourFlags& other : kColourFlags) {
            if (&other == &c) continue;
            for (int n = 1; n <= kPerColour; ++n)
                if (Object* o = find(item(other, n)); o && o->sprite()) o->sprite()->tint = eng::Color::white(0.5f);
        }
    }
}

// "At least", with the once-only flags: a frame in which two glides end together must not
// skip the pan or the finish.
void scene2_parts::on_every_frame() {
    Object* delivered = find("delivered");
    if (!delivered) return;
    const int finish_at = age_fit(world(), scenes::parts).placements;
    if (delivered->child_count() >= finish_at - kPanBefore && !check_first) {
        world().tweens().move(world().main_camera(), {.x = kSweepX, .y = 0}).time(2).ease(Ease::linear).local();
        check_first = true;
    }
    if (delivered->child_count() >= finish_at && !check_sec) {
        bring_in_next(*this, -2.15f, Ease::easeInOutElastic)
            .then(&object(), "track");
        celebrate_level_end(*this);
        world().rating().show_if_conditions_met();
        check_sec = true;
    }
}

void scene2_parts::next() {
    world().rating().count_event();
    world().load_scene(scenes::bogie_build);
}
