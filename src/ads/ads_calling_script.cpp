/*
 * Turns button presses on a test panel into calls on the ads manager and shows how rewarded
 * adverts ended. Each advert request looks the manager up afresh, and without one the request is
 * skipped. A rewarded advert reports back through two callbacks, which raise a counter and rewrite
 * its text.
 */
#include "ads/ads_calling_script.h"

#include <string>

#include "ads/mob_ads_network.h"
#include "platform/core/components.h"

std::span<const eng::Method> AdsCallingScript::methods() const {
    static const eng::Method table[] = {
        eng::method<&AdsCallingScript::InitializeAds>("InitializeAds"),
        eng::method<&AdsCallingScript::ShowIntersitial>("ShowIntersitial"),
        eng::method<&AdsCallingScript::ShowBanner>("ShowBanner"),
        eng::method<&AdsCallingScript::HideBanner>("HideBanner"),
        eng::method<&AdsCallingScript::ShowRewardedAd>("ShowRewardedAd"),
        eng::method<&AdsCallingScript::RewardSuccessfull>("RewardSuccessfull"),
        eng::method<&AdsCallingScript::RewardFailed>("RewardFailed"),
    };
    return table;
}

void AdsCallingScript::InitializeAds() {
    if (MobAdsNetwork* ads = ads_manager()) ads->InitializeAds();
    successCount->text()->value = "0";
    failCOunt->text()->value = "0";
}

void AdsCallingScript::ShowIntersitial() {
    if (MobAdsNetwork* ads = ads_manager()) ads->ShowInterstitial();
}

void AdsCallingScript::ShowBanner() {
    if (MobAdsNetwork* ads = ads_manager()) ads->showBanner();
}

void AdsCallingScript::HideBanner() {
    if (MobAdsNetwork* ads = ads_manager()) ads->HideBanner();
}

void AdsCallingScript::ShowRewardedAd() {
    MobAdsNetwork* ads = ads_manager();
    if (!ads) return;
    // The callbacks hold only a weak_ptr: a shared_ptr copy would keep the token alive, and lock()
    // would still succeed after the panel has dropped its own.
    std::weak_ptr<AdsCallingScript*> token = self_;
    ads->ShowRewardedAd(
        [token] {
            if (auto p = token.lock()) (*p)->RewardSuccessfull();
        },
        [token] {
            // With no loaded advert the manager calls this one before ShowRewardedAd returns, so a
            // press can count as a failure at once.
            if (auto p = token.lock()) (*p)->RewardFailed();
        });
}

void AdsCallingScript::RewardSuccessfull() {
    success += 1;
    successCount->text()->value = std::to_string(success);
}

void AdsCallingScript::RewardFailed() {
    fails += 1;
    failCOunt->text()->value = std::to_string(fails);
}
