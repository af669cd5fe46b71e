// The rating prompt as this machine shows it: a dialog drawn over the scene.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/settings.h"
#include "platform/services/rating_prompt.h"

#include "platform/core/world.h"

namespace eng {

// Desktop, web and tests: a friendly dialog over the scene. Its display conditions live in
// the settings store under its own keys: shown once at least `kEventsBeforePrompt` events
// have been counted, never again once rated or after "No thanks", and after "Later" only
// once as many events again have been counted. "Rate" leaves the game for the store's page,
// so the game puts its parental gate in front (set_rate_in_store); until the page has opened it
// counts as "Later", so a child's tap on the big green button costs the parents nothing.
class SimulatedRatingPrompt : public RatingPrompt {
public:
    static constexpr const char* kEventsKey = "RatingPrompt.Events";
    static constexpr const char* kNextAtKey = "RatingPrompt.NextAt";  // events needed for the next showing
    static constexpr const char* kDoneKey = "RatingPrompt.Done";      // 1: rated or declined for good
    static constexpr int kEventsBeforePrompt = 1;
    static constexpr int kMostEvents = 1000000;  // counting stops here, far below an int's end

    // What its keys may hold, for the store to check what it reads back.
    static std::vector<SettingsRule> setting_rules() {
        return {{kEventsKey, 0, kMostEvents}, {kNextAtKey, 0, kMostEvents + kEventsBeforePrompt}, {kDoneKey, 0, 1}};
    }

    // The dialog is built now, hidden, and only shown and hidden from then on: the game makes
    // its prompt in the menu's load (MobAdsNetwork::on_created), so showing it at a level's
    // end allocates nothing.
    explicit SimulatedRatingPrompt(World& world);

    void show_if_conditions_met() override;
    void count_event() override;
    std::optional<int> events_counted() const override;
    void place_on_view(const DrawList& view) override;
    // Unset, Rate only closes the dialog.
    void set_rate_in_store(RateInStore rate) override { rate_in_store_ = std::move(rate); }

    bool showing() const;
    bool conditions_met() const;
    int show_requests = 0;
    int times_shown = 0;

    // The dialog's three answers (its buttons call them); Back is "Later".
    void rate();
    void later();
    void no_thanks();

private:
    void build();
    void close();
    World& world_;
    RateInStore rate_in_store_;
};

}  // namespace eng
