#include "ads/developer_tools.h"

#include <optional>
#include <string>

#include "ads/mob_ads_network.h"
#include "platform/core/components.h"
#include "platform/core/world.h"
#include "platform/services/rating_prompt.h"
#include "platform/base/settings.h"

std::span<const eng::Method> DeveloperTools::methods() const {
    static const eng::Method table[] = {
        eng::method<&DeveloperTools::RateUs>("RateUs"),
        eng::method<&DeveloperTools::ShowRatingPrompt>("ShowRatingPrompt"),
        eng::method<&DeveloperTools::CountRatingEvent>("CountRatingEvent"),
        eng::method<&DeveloperTools::ForgetConsent>("ForgetConsent"),
    };
    return table;
}

void DeveloperTools::on_every_frame() {
    const eng::Settings& s = world().settings();
    std::string line = "Consent: ";
    line += s.has("ConsentSet") ? std::to_string(s.get("ConsentSet")) : "not asked";
    const MobAdsNetwork* ads = ads_manager();
    line += ads ? (ads->initialized ? "   Ads: started" : "   Ads: not started") : "   Ads: no manager";
    if (ads) line += ads->bannerStatusCustum == BannerStatusCustum::Show ? "   Banner: show" : "   Banner: hide";
    const std::optional<int> events = world().rating().events_counted();
    line += "   Rating events: " + (events ? std::to_string(*events) : std::string("not told"));
    status->text()->value = line;
}

void DeveloperTools::RateUs() {
    if (MobAdsNetwork* ads = ads_manager()) ads->RateUs();
}

void DeveloperTools::ShowRatingPrompt() { world().rating().show_if_conditions_met(); }

void DeveloperTools::CountRatingEvent() { world().rating().count_event(); }

// Ads already started keep running; ConcentAndPolicy asks again the next time its first frame
// runs.
void DeveloperTools::ForgetConsent() { world().settings().remove("ConsentSet"); }
