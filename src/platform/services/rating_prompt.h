// The in-app rating prompt: the store's own review dialog on a device, which decides by
// itself whether it appears. The game only asks for it and counts the custom events that
// are one of its display conditions.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/render/draw_list.h"

namespace eng {

class World;

class RatingPrompt {
public:
    virtual ~RatingPrompt() = default;
    // Shows the prompt if its display conditions are met; nothing is told when it closes.
    virtual void show_if_conditions_met() = 0;
    // Counts one custom event.
    virtual void count_event() = 0;
    // The events counted so far, where the prompt tells (a store's own dialog keeps its count
    // to itself): for the developer panel's status line.
    virtual std::optional<int> events_counted() const { return std::nullopt; }
    // How a "Rate" answer of the prompt's own reaches the store: the game puts its parental gate
    // in front and calls `rated` once the page has opened. A store's own dialog needs none.
    using RateInStore = std::function<void(std::function<void()> rated)>;
    virtual void set_rate_in_store(RateInStore /*rate*/) {}
    // A simulated prompt draws over the scene; the World calls this as it gathers each draw list.
    virtual void place_on_view(const DrawList& /*view*/) {}
};

}  // namespace eng
