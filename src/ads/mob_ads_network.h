// The single ads manager of the app: it lives on an object of scene 0 that survives every
// scene load and keeps one banner, one interstitial (taken in turn from InterstitialIds) and
// one rewarded advert over the ads SDK. It reports only through log lines.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ads_sdk.h"
#include "platform/services/platform_services.h"
#include "platform/core/behaviour.h"

enum class BannerStatusCustum { Show = 0, Hide = 1 };

class MobAdsNetwork : public eng::Behaviour {
public:
    using Callback = std::function<void()>;

    // Set on the scene object.
    std::string BannerID = "ca-app-pub-3940256099942544/6300978111";
    std::string RewardedVideoId = "ca-app-pub-3940256099942544/5224354917";
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    int interstitialCounter = -1;
    // The SDK owns the adverts; the manager holds the current one of each kind. They are
    // members of the single instance rather than statics so that every world starts clean.
    std::shared_ptr<eng::BannerView> bannerView;
    std::shared_ptr<eng::InterstitialAd> interstitial;
    std::shared_ptr<eng::RewardedAd> rewardedAd;
    bool initialized = false;
    bool bannerUsed = true;
    bool intersitialUsed = true;
    bool rewardedAdUsed = true;
    static MobAdsNetwork* instance;
    BannerStatusCustum bannerStatusCustum = BannerStatusCustum::Show;
    Callback successAction;
    Callback failAction;

    void on_created() override;
    void on_first_frame() override;
    void on_destroyed() override;
    std::span<const eng::Method> methods() const override;

    void InitializeAds();
    void showBanner();
    void HideBanner();
    void ShowInterstitial();
    void ShowRewardedAd(Callback Success, Callback Fail);
    void RateUs();

    // The store link RateUs opens on this platform, or empty when PackageName is not a
    // package name.
    static std::string store_link(const std::string& package_name, const eng::PlatformServices& platform);

    // Retry pacing when whole rounds of loads fail (no network), the same for all three
    // kinds: 2 s, doubling, up to 60 s; a load that works starts it over.
    static constexpr float kFirstRetryDelay = 2;
    static constexpr float kMaxRetryDelay = 60;
    struct RetryPacing {
        float delay = kFirstRetryDelay;
        bool pending = false;
        void (MobAdsNetwork::*load)() = nullptr;  // what the retry asks again
        float next_wait() {
            const float wait = delay;
            delay = std::min(delay * 2, kMaxRetryDelay);
            pending = true;
            return wait;
        }
        void loaded() { delay = kFirstRetryDelay; }
    };
    float interstitial_retry_delay() const { return interstitialRetry.delay; }
    float banner_retry_delay() const { return bannerRetry.delay; }

private:
    // RateUs, and then `opened` once the grown-up has passed the gate and the page opened.
    void open_store_page(Callback opened);
    void connect_rating_dialog();
    const eng::AdRequest& CreateAdRequest();
    eng::AdRequest request_;
    void OnInitializationComplete();

    void loadBanner();
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();

    void LoadInterstitial(int id);
    void LoadInterstitial();
    void UnsubscribeInterstitial();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();

    void CreateAndLoadRewardedAd();
    void RemoveRewardedEvents();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void OnSuccess(const eng::Reward& reward);
    void HandleRewardedAdClosed();

    // Failed loads since the last successful one, and the wait before the next round.
    int interstitialFailsInRow = 0;
    RetryPacing interstitialRetry;
    RetryPacing rewardedRetry;
    RetryPacing bannerRetry;
    // Waits out the pacing's next delay, then calls `load`; says "<what>: next try in N s".
    void retry_later(RetryPacing& pacing, const char* what, void (MobAdsNetwork::*load)());
    // An event's line with the SDK's message, built in a buffer reused by every failure, so
    // that a failed load in play allocates nothing.
    static constexpr std::size_t kLogLineRoom = 160;
    std::string logLine_;
    void log_with_message(const char* event, const std::string& message);
};

// The surviving ads manager, or nullptr when none has been created in this run (a level
// started alone in a test): callers skip their advert calls then.
MobAdsNetwork* ads_manager();
