#include "ads/concent_and_policy.h"

#include "ads/mob_ads_network.h"
#include "platform/core/world.h"
#include "platform/base/settings.h"

namespace {
void start_ads() {
    if (MobAdsNetwork* ads = ads_manager()) ads->InitializeAds();
}
}  // namespace

std::span<const eng::Method> ConcentAndPolicy::methods() const {
    static const eng::Method table[] = {
        eng::method<&ConcentAndPolicy::Accept>("Accept"),
        eng::method<&ConcentAndPolicy::Decline>("Decline"),
        eng::method<&ConcentAndPolicy::ShowPrivacy>("ShowPrivacy"),
        eng::method<&ConcentAndPolicy::PrivacyOkay>("PrivacyOkay"),
    };
    return table;
}

void ConcentAndPolicy::on_first_frame() {
    // Only the key's presence counts: a stored 0 is an answer too, so a refusal is not asked about
    // again.
    if (world().settings().has("ConsentSet")) {
        start_ads();
        consentPanel->set_active(false);
        return;
    }
    consentPanel->set_active(true);
}

// The answer is stored first, so the manager's consent flag and first requests see it.
void ConcentAndPolicy::answer(int consent) {
    world().settings().set("ConsentSet", consent);
    consentPanel->set_active(false);
    start_ads();
}

void ConcentAndPolicy::Accept() { answer(1); }
void ConcentAndPolicy::Decline() { answer(0); }
void ConcentAndPolicy::ShowPrivacy() { privacyPanel->set_active(true); }
void ConcentAndPolicy::PrivacyOkay() { privacyPanel->set_active(false); }
