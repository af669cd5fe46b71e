// The advert test panel: one button per ads manager operation (but RateUs) and two counters
// of how often a rewarded advert reported success and failure.
#pragma once

#include <memory>
#include <span>

#include "platform/core/behaviour.h"
#include "platform/core/registry.h"

class AdsCallingScript : public eng::Behaviour {
public:
    int success = 0;
    int fails = 0;
    eng::ObjectRef successCount;
    eng::ObjectRef failCOunt;

    void on_destroyed() override { self_.reset(); }
    std::span<const eng::Method> methods() const override;

    void InitializeAds();
    void ShowIntersitial();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();
    void RewardSuccessfull();
    void RewardFailed();

private:
    // The manager outlives this panel's scene: a callback that arrives after the panel has
    // gone finds the token empty and does nothing.
    std::shared_ptr<AdsCallingScript*> self_ = std::make_shared<AdsCallingScript*>(this);
};

// Kept for scenes that carry it; it has no fields and does nothing.
class AdsMediation : public eng::Behaviour {};
