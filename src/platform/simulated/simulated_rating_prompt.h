// The rating prompt as this machine shows it: a dialog drawn over the scene.
#pragma once

#include "platform/services/rating_prompt.h"

#include "platform/core/world.h"

namespace eng {

// Desktop, web and tests: a friendly dialog over the scene. Its display conditions live in
// the settings store under its own keys: shown once at least `kEventsBeforePrompt` events
// have been counted, never again after "Rate" or "No thanks", and after "Later" only once
// as many events again have been counted.
class SimulatedRatingPrompt : public RatingPrompt {
public:
    static constexpr const char* kEventsKey = "RatingPrompt.Events";
    static constexpr const char* kNextAtKey = "RatingPrompt.NextAt";  // events needed for the next showing
    static constexpr const char* kDoneKey = "RatingPrompt.Done";      // 1: rated or declined for good
    static constexpr int kEventsBeforePrompt = 1;

    explicit SimulatedRatingPrompt(World& world) : world_(world) {}

    void show_if_conditions_met() override;
    void count_event() override;
    void place_on_view(const DrawList& view) override;

    bool showing() const;
    bool conditions_met() const;
    int show_requests = 0;
    int times_shown = 0;

    // The dialog's three answers (its buttons call them).
    void rate();
    void later();
    void no_thanks();

private:
    void build();
    void close();
    World& world_;
};

}  // namespace eng
