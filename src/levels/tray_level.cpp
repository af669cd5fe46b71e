#include "levels/tray_level.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "feedback/celebration.h"
#include "feedback/feedback.h"
#include "levels/age_fit.h"
#include "levels/drag.h"
#include "levels/model_outline.h"
#include "levels/next_button.h"
#include "platform/base/log.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "state/game_manager.h"

using eng::Ease;
using eng::Object;

namespace {
// The tray slides in to here; it waits outside where the scene places it, and a part lies on
// its card, in the card's place on the tray.
constexpr float kTrayInX = 0;
constexpr float kCardMargin = 0.36f;  // card showing around a part, both sides together
}  // namespace

std::span<const eng::Method> TrayLevel::methods() const {
    static const eng::Method table[] = {
        eng::method<&TrayLevel::go_back>("go_back"),
        eng::method<&TrayLevel::drag_parts>("drag_parts"),
        eng::method<&TrayLevel::pick1>("pick1"),
        eng::method<&TrayLevel::drag_again>("drag_again"),
        eng::method<&TrayLevel::next>("next"),
    };
    return table;
}

void TrayLevel::set_up() {
    variant_.keep_drag_room(world());
    GameManager::Instance().*variant_.counter = 0;
    check_all = false;
    hold_back_next(*this);
    if (const Object* tray = find("pick")) tray_out_ = {tray->local_position().x, tray->local_position().y};
    if (const Object* card = find("pick_card")) on_card_ = card->local_position();
}

void TrayLevel::bring_first_part() { slide_tray(kTrayInX, 0, "drag_parts"); }

void TrayLevel::dress_and_load_first_part() {
    dress_in_colour(world(), variant_.dressed, variant_.dressing);
    // A younger child places fewer parts: the step counter starts after those in place.
    first_ = place_spared_parts(world(), variant_.level, parts);
    GameManager::Instance().*variant_.counter = first_;
    object().add<ModelOutline>(parts);
    load_onto_tray(part_for(first_));
}

const char* TrayLevel::part_for(int n) const {
    return n >= 0 && n < static_cast<int>(parts.size()) ? parts[n].c_str() : nullptr;
}

void TrayLevel::load_onto_tray(const char* part) {
    Object* p = find(part);
    Object* tray = find("pick");
    if (!p || !tray) return;
    p->set_parent(tray, false);
    p->set_local_position(on_card_);
    fit_card(*p);
}

// The card the part lies on keeps its size from the scene, and grows for a part longer or
// taller than that (the wagon's underframe, body and roof), so no part overhangs it.
void TrayLevel::fit_card(const Object& part) {
    Object* card = find("pick_card");
    if (!card || !card->sprite() || !part.sprite()) return;
    if (!card_size_) card_size_ = card->sprite()->draw_size();
    const eng::Vec2 scale = part.world_scale();
    const eng::Vec2 shown = part.sprite()->draw_size();
    card->sprite()->size = eng::Vec2{std::max(card_size_->x, shown.x * std::fabs(scale.x) + kCardMargin),
                                     std::max(card_size_->y, shown.y * std::fabs(scale.y) + kCardMargin)};
}

void TrayLevel::slide_tray(float x, float delay, const char* completion) {
    if (x == kTrayInX) play_cue(world(), Cue::arriving);
    const float seconds = age_fit(world(), variant_.level).belt;
    world().tweens().move(find("pick"), {.x = x, .y = tray_out_.y}).time(seconds).delay(delay).ease(Ease::linear)
        .local().then(&object(), completion);
}

void TrayLevel::make_draggable(const char* part) {
    if (Object* p = part ? find(part) : nullptr) variant_.make_draggable(*p);
}

void TrayLevel::drag_parts() { make_draggable(part_for(first_)); }

void TrayLevel::go_back() { slide_tray(tray_out_.x, 0.2f, "pick1"); }

// Counter values 1 up to the last part bring the next part; any other value (after the last
// part) leaves the tray out, empty.
void TrayLevel::pick1() {
    const int n = GameManager::Instance().*variant_.counter;
    if (n < 1 || !part_for(n)) return;
    load_onto_tray(part_for(n));
    slide_tray(kTrayInX, 0, "drag_again");
}

void TrayLevel::drag_again() {
    const int n = GameManager::Instance().*variant_.counter;
    if (n >= 1) make_draggable(part_for(n));
}

void TrayLevel::on_every_frame() {
    Object* placed = find("new");
    if (!placed || placed->child_count() != static_cast<int>(parts.size()) || check_all) return;
    eng::log().debug(variant_.end_line);
    bring_in_next(*this, variant_.next_y, Ease::linear);
    celebrate_level_end(*this);
    if (variant_.finished_train) play_cue(world(), Cue::train_finished);
    check_all = true;
}

void TrayLevel::next() { world().load_scene(variant_.next_scene); }
