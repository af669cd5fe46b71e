// Hands a world the simulated ads SDK and rating prompt, which is what every target of this
// machine uses (desktop, web, headless): made on first use, so a world that never shows an
// advert never builds one.
#pragma once

#include <memory>

#include "platform/core/world.h"
#include "platform/simulated/ads_simulated.h"
#include "platform/simulated/simulated_rating_prompt.h"

namespace eng {

inline WorldServices with_simulated_services(WorldServices s, AdsMode mode = AdsMode::fill) {
    s.make_ads = [mode](World& w) { return std::make_unique<SimulatedAdsSdk>(w, mode); };
    s.make_rating = [](World& w) { return std::make_unique<SimulatedRatingPrompt>(w); };
    return s;
}

}  // namespace eng
