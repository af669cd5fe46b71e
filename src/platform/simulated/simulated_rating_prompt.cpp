#include "platform/simulated/simulated_rating_prompt.h"

#include <algorithm>
#include <string>

#include "platform/core/components.h"
#include "platform/base/log.h"
#include "platform/ui/screen_panel.h"
#include "platform/core/world.h"

namespace eng {

namespace {
constexpr int kOrder = 170;
const char* const kRootName = "rating_prompt";
const Color kInk{0.17f, 0.18f, 0.26f, 1};
}  // namespace

SimulatedRatingPrompt::SimulatedRatingPrompt(World& world) : world_(world) {
    if (!world_.find(kRootName)) build();  // a prompt made again in the same world takes the dialog there
}

bool SimulatedRatingPrompt::showing() const {
    const Object* root = world_.find(kRootName);
    return root && root->active_self();
}

bool SimulatedRatingPrompt::conditions_met() const {
    const Settings& s = world_.settings();
    if (s.get(kDoneKey) == 1) return false;
    // A missing key means Later was never chosen, so the first threshold applies.
    const int needed = s.has(kNextAtKey) ? s.get(kNextAtKey) : kEventsBeforePrompt;
    return s.get(kEventsKey) >= needed;
}

void SimulatedRatingPrompt::count_event() {
    Settings& s = world_.settings();
    // Clamping before adding keeps the sum in range: 999999 becomes 1000000, and 1000000 stays
    // there.
    s.set(kEventsKey, std::min(s.get(kEventsKey), kMostEvents - 1) + 1);
}

std::optional<int> SimulatedRatingPrompt::events_counted() const { return world_.settings().get(kEventsKey); }

void SimulatedRatingPrompt::show_if_conditions_met() {
    ++show_requests;
    if (showing() || !conditions_met()) return;
    ++times_shown;
    Object* root = world_.find(kRootName);
    if (!root) return;
    root->set_active(true);
    place_root(*root, world_.view());
}

void SimulatedRatingPrompt::rate() {
    later();
    if (!rate_in_store_) return;
    rate_in_store_([this] {
        world_.settings().set(kDoneKey, 1);
        log().info("Rating prompt: rated");
    });
}

void SimulatedRatingPrompt::later() {
    Settings& s = world_.settings();
    // After 3 events the next showing needs 4. The largest result, 1000001, is the upper bound in
    // setting_rules.
    s.set(kNextAtKey, std::min(s.get(kEventsKey), kMostEvents) + kEventsBeforePrompt);
    close();
}

void SimulatedRatingPrompt::no_thanks() {
    world_.settings().set(kDoneKey, 1);
    close();
}

void SimulatedRatingPrompt::close() {
    if (Object* root = world_.find(kRootName)) root->set_active(false);
}

namespace {
// The world's prompt now, which the buttons answer: they never hold a prompt that may have
// been replaced since the dialog was built.
SimulatedRatingPrompt* prompt_of(World& world) { return dynamic_cast<SimulatedRatingPrompt*>(&world.rating()); }
}  // namespace

void SimulatedRatingPrompt::build() {
    Object& root = panel_root(world_, kRootName, kOrder, true);
    root.set_active(false);
    panel_sprite(world_, "rating_prompt_card", &root, "panel", {0, 0}, {8.2f, 4.4f}, kOrder + 1);
    panel_text(world_, "rating_prompt_title", &root, "Enjoying Toy Train Workshop?", {0, 1.35f}, 0.46f, kOrder + 2, kInk);
    panel_text(world_, "rating_prompt_note", &root, "A rating helps other families find it.", {0, 0.8f}, 0.32f, kOrder + 2, kInk);
    for (int i = 0; i < 5; ++i)
        panel_sprite(world_, "rating_prompt_star" + std::to_string(i + 1), &root, "star_big", {-2.0f + i * 1.0f, 0.05f},
                     {0.8f, 0.8f}, kOrder + 2);
    const Color green{0.23f, 0.70f, 0.45f, 1}, grey{0.55f, 0.58f, 0.66f, 1};
    World& w = world_;
    panel_button(world_, "rating_prompt_rate", &root, "Rate", {-2.5f, -1.3f}, {2.3f, 1.0f}, kOrder + 3, green, [&w] {
        if (auto* p = prompt_of(w)) p->rate();
    });
    TapCallback& later_button = panel_button(world_, "rating_prompt_later", &root, "Later", {0, -1.3f}, {2.3f, 1.0f},
                                             kOrder + 3, grey, [&w] {
                                                 if (auto* p = prompt_of(w)) p->later();
                                             });
    later_button.object().button()->closes_on_back = true;
    panel_button(world_, "rating_prompt_no", &root, "No thanks", {2.5f, -1.3f}, {2.3f, 1.0f}, kOrder + 3, grey, [&w] {
        if (auto* p = prompt_of(w)) p->no_thanks();
    });
    lay_out_texts(world_, root);
}

void SimulatedRatingPrompt::place_on_view(const DrawList& view) {
    if (Object* root = world_.find(kRootName); root && root->active_self()) place_root(*root, view_rect(view));
}

}  // namespace eng
