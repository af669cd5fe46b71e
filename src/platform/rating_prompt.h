// The in-app rating prompt: the store's own review dialog on a device, which decides by
// itself whether it appears. The game only asks for it and counts the custom events that
// are one of its display conditions.
#pragma once

#include <string>

#include "draw_list.h"

namespace eng {

class World;

class RatingPrompt {
public:
    virtual ~RatingPrompt() = default;
    // Shows the prompt if its display conditions are met; nothing is told when it closes.
    virtual void show_if_conditions_met() = 0;
    // Counts one custom event.
    virtual void count_event() = 0;
    // A simulated prompt draws over the scene; the World calls this as it gathers each draw list.
    virtual void place_on_view(const DrawList& /*view*/) {}
};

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
