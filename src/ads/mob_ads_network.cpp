#include "ads/mob_ads_network.h"

#include <algorithm>
#include <cstdio>

#include "ads/parental_gate.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "platform/services/rating_prompt.h"
#include "state/store_page.h"

MobAdsNetwork* ads_manager() { return MobAdsNetwork::instance; }

MobAdsNetwork* MobAdsNetwork::instance = nullptr;

std::span<const eng::Method> MobAdsNetwork::methods() const {
    static const eng::Method table[] = {
        eng::method<&MobAdsNetwork::InitializeAds>("InitializeAds"),
        eng::method<&MobAdsNetwork::showBanner>("showBanner"),
        eng::method<&MobAdsNetwork::HideBanner>("HideBanner"),
        eng::method<&MobAdsNetwork::ShowInterstitial>("ShowInterstitial"),
        eng::method<&MobAdsNetwork::RateUs>("RateUs"),
    };
    return table;
}

void MobAdsNetwork::on_created() {
    if (instance && instance != this) {
        object().destroy();
        return;
    }
    instance = this;
    request_.keywords.reserve(1);
    request_.extras.reserve(1);
    logLine_.reserve(kLogLineRoom);
    world().keep_across_loads(object());
    connect_rating_dialog();
    world().ads();  // made now, in the load, not with the first advert: it may build pages
}

void MobAdsNetwork::on_destroyed() {
    // Only when the world itself goes (tests build many); the game never destroys it.
    if (instance == this) instance = nullptr;
}

void MobAdsNetwork::on_first_frame() {
    if (!instance->initialized) {
        if (PackageName.empty())
            eng::log().error("Enter a valid package name in inspector view!");
        else
            eng::log().info("Package Name IS :" + PackageName);
    }
    // Starts as hidden, so a banner that finishes loading stays out of sight until showBanner has
    // been called.
    bannerStatusCustum = BannerStatusCustum::Hide;
}

// Filled in place: its lists keep their room from one request to the next.
const eng::AdRequest& MobAdsNetwork::CreateAdRequest() {
    request_.keywords.assign(1, "game");
    request_.child_directed = true;  // the players are 2 to 6 years old
    // Never personalised, whatever "ConsentSet" holds: the tap that stores it is as likely a
    // child's as a parent's, and no one may agree to profiling a child of 2 to 6.
    request_.extras.assign(1, {"npa", "1"});
    return request_;
}

// --- initialisation ---

void MobAdsNetwork::InitializeAds() {
    if (initialized) return;
    eng::AdsSdk& sdk = world().ads();
    sdk.set_mediation_consent(false);  // no personal data to the mediated networks either
    sdk.initialize([this] { OnInitializationComplete(); });
}

void MobAdsNetwork::OnInitializationComplete() {
    // The SDK answers through a callback, by which time the manager may no longer be live; nothing
    // is loaded then.
    if (!live()) return;
    initialized = true;
    if (intersitialUsed) LoadInterstitial(0);
    if (bannerUsed) loadBanner();
    if (rewardedAdUsed) CreateAndLoadRewardedAd();
    interstitialCounter = 0;
    world().ads().set_pause_on_background(true);
}

// --- banner ---

void MobAdsNetwork::loadBanner() {
    if (bannerView) bannerView->destroy();
    bannerView = world().ads().create_banner(BannerID, eng::AdSize::smart_banner, eng::AdPosition::top);
    bannerView->loaded.add(this, [this] { HandleAdLoaded(); });
    bannerView->failed_to_load.add(this, [this](const std::string& m) { HandleAdFailedToLoad(m); });
    bannerView->opening.add(this, [this] { HandleAdOpened(); });
    bannerView->closed.add(this, [this] { HandleAdClosed(); });
    bannerView->left_application.add(this, [this] { HandleAdLeftApplication(); });
    bannerView->load(CreateAdRequest());
}

void MobAdsNetwork::showBanner() {
    // The wish is recorded first. Without a view or a finished start nothing can be shown yet, and
    // HandleAdLoaded reads the wish when a banner arrives.
    bannerStatusCustum = BannerStatusCustum::Show;
    if (bannerView) {
        bannerView->show();
        return;
    }
    if (initialized) loadBanner();
}

void MobAdsNetwork::HideBanner() {
    bannerStatusCustum = BannerStatusCustum::Hide;
    if (bannerView) bannerView->hide();
}

void MobAdsNetwork::HandleAdLoaded() {
    eng::log().info("HandleAdLoaded event received");
    bannerRetry.loaded();
    // The wish may have changed during the load, so the latest one is applied: a HideBanner call
    // made meanwhile keeps the new banner hidden.
    if (bannerStatusCustum == BannerStatusCustum::Hide)
        HideBanner();
    else
        showBanner();
}

void MobAdsNetwork::HandleAdFailedToLoad(const std::string& message) {
    log_with_message("HandleFailedToReceiveAd event received with message: ", message);
    // Asked again later, paced like the other kinds: a banner that failed once (no network
    // at start) would otherwise never show for the rest of the run.
    retry_later(bannerRetry, "Banner failed to load", &MobAdsNetwork::loadBanner);
}

void MobAdsNetwork::log_with_message(const char* event, const std::string& message) {
    logLine_.assign(event).append(message);  // reused: see logLine_
    eng::log().info(logLine_);
}

void MobAdsNetwork::retry_later(RetryPacing& pacing, const char* what, void (MobAdsNetwork::*load)()) {
    const float wait = pacing.next_wait();
    char line[96];
    std::snprintf(line, sizeof line, "%s: next try in %g s", what, wait);
    eng::log().info(line);
    // The load is kept by the pacing, so that the call holds two pointers and fits in the
    // timer's own room: waiting allocates nothing.
    pacing.load = load;
    world().timers().after(*this, wait, [this, &pacing] {
        pacing.pending = false;
        (this->*pacing.load)();
    });
}

void MobAdsNetwork::HandleAdOpened() { eng::log().info("HandleAdOpened event received"); }
void MobAdsNetwork::HandleAdClosed() { eng::log().info("HandleAdClosed event received"); }
void MobAdsNetwork::HandleAdLeftApplication() { eng::log().info("HandleAdLeftApplication event received"); }

// --- interstitial rotation ---

void MobAdsNetwork::LoadInterstitial(int id) {
    if (InterstitialIds.empty()) {
        // No valid index exists: load nothing rather than call ourselves for ever.
        eng::log().error("No interstitial ad unit ids set: no interstitial is loaded");
        return;
    }
    // An index past the end goes to the overload below, which picks one from interstitialCounter
    // instead. The empty list is ruled out above, so that index exists and the two calls do not go
    // round again.
    if (id >= static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial();
        return;
    }
    if (interstitial) interstitial->destroy();
    interstitial = world().ads().create_interstitial(InterstitialIds[id]);
    interstitial->loaded.add(this, [this] { HandleInterstitialLoaded(); });
    interstitial->failed_to_load.add(this, [this](const std::string& m) { HandleInterstitialFailedToLoad(m); });
    interstitial->opening.add(this, [this] { HandleInterstitialOpened(); });
    interstitial->closed.add(this, [this] { HandleInterstitialClosed(); });
    interstitial->left_application.add(this, [this] { HandleInterstitialLeftApplication(); });
    interstitial->load(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
    // With three identifiers the counter runs 0, 1, 2, and the next step makes 3, which wraps to
    // 0.
    interstitialCounter += 1;
    if (interstitialCounter >= static_cast<int>(InterstitialIds.size())) interstitialCounter = 0;
    LoadInterstitial(interstitialCounter);
}

void MobAdsNetwork::UnsubscribeInterstitial() {
    interstitial->loaded.remove(this);
    interstitial->failed_to_load.remove(this);
    interstitial->opening.remove(this);
    interstitial->closed.remove(this);
    interstitial->left_application.remove(this);
}

void MobAdsNetwork::HandleInterstitialFailedToLoad(const std::string& message) {
    log_with_message("HandleInterstitialFailedToLoad event received with message: ", message);
    UnsubscribeInterstitial();
    // The rotation goes on at once while some identifier of this round is untried; after a
    // whole round has failed (typically: no network) it waits, longer each round.
    ++interstitialFailsInRow;
    const int ids = std::max<int>(1, static_cast<int>(InterstitialIds.size()));
    if (interstitialFailsInRow % ids != 0) {
        LoadInterstitial();
        return;
    }
    retry_later(interstitialRetry, "Every interstitial failed to load", &MobAdsNetwork::LoadInterstitial);
}

void MobAdsNetwork::HandleInterstitialClosed() {
    eng::log().info("HandleInterstitialClosed event received");
    UnsubscribeInterstitial();
    LoadInterstitial();
}

void MobAdsNetwork::HandleInterstitialLoaded() {
    eng::log().info("HandleInterstitialLoaded event received");
    interstitialFailsInRow = 0;
    interstitialRetry.loaded();
}

void MobAdsNetwork::HandleInterstitialOpened() { eng::log().info("HandleInterstitialOpened event received"); }

void MobAdsNetwork::HandleInterstitialLeftApplication() {
    eng::log().info("HandleInterstitialLeftApplication event received");
}

void MobAdsNetwork::ShowInterstitial() {
    if (interstitial && interstitial->is_loaded()) interstitial->show();
}

// --- rewarded advert ---

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    rewardedAd = world().ads().create_rewarded(RewardedVideoId);
    rewardedAd->loaded.add(this, [this] { HandleRewardedAdLoaded(); });
    rewardedAd->failed_to_load.add(this, [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); });
    rewardedAd->opening.add(this, [this] { HandleRewardedAdOpening(); });
    rewardedAd->failed_to_show.add(this, [this](const std::string& m) { HandleRewardedAdFailedToShow(m); });
    rewardedAd->user_earned_reward.add(this, [this](const eng::Reward& r) { OnSuccess(r); });
    rewardedAd->closed.add(this, [this] { HandleRewardedAdClosed(); });
    rewardedAd->load(CreateAdRequest());
}

void MobAdsNetwork::RemoveRewardedEvents() {
    rewardedAd->loaded.remove(this);
    rewardedAd->failed_to_load.remove(this);
    rewardedAd->opening.remove(this);
    rewardedAd->failed_to_show.remove(this);
    rewardedAd->user_earned_reward.remove(this);
    rewardedAd->closed.remove(this);
}

void MobAdsNetwork::ShowRewardedAd(Callback Success, Callback Fail) {
    if (!rewardedAd) {
        // With no advert created yet, the new Fail is called directly and the stored callbacks
        // stay as they were.
        if (Fail) Fail();
        return;
    }
    // Stored before show(), because the reward and failure events read them later; a new request
    // replaces the previous pair.
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (rewardedAd->is_loaded()) {
        rewardedAd->show();
        return;
    }
    if (failAction) failAction();
    eng::log().info("Rewarded ad is not ready yet");
}

void MobAdsNetwork::OnSuccess(const eng::Reward&) {
    if (successAction) successAction();
}

void MobAdsNetwork::HandleRewardedAdLoaded() {
    eng::log().info("RewardedAdLoaded event received");
    rewardedRetry.loaded();
}

void MobAdsNetwork::HandleRewardedAdOpening() { eng::log().info("RewardedAdOpening event received"); }

void MobAdsNetwork::HandleRewardedAdFailedToLoad(const std::string& message) {
    RemoveRewardedEvents();
    log_with_message("RewardedAdFailedToLoad event received with message: ", message);
    // One identifier is a whole round: each failure waits before the same one is asked again.
    retry_later(rewardedRetry, "Rewarded ad failed to load", &MobAdsNetwork::CreateAndLoadRewardedAd);
}

void MobAdsNetwork::HandleRewardedAdFailedToShow(const std::string& message) {
    RemoveRewardedEvents();
    if (failAction) failAction();
    CreateAndLoadRewardedAd();
    log_with_message("RewardedAdFailedToShow event received with message: ", message);
}

void MobAdsNetwork::HandleRewardedAdClosed() {
    RemoveRewardedEvents();
    CreateAndLoadRewardedAd();
    eng::log().info("RewardedAdClosed event received");
}

// --- rating ---

std::string MobAdsNetwork::store_link(const std::string& package_name, const eng::PlatformServices& platform) {
    if (package_name.empty()) return {};
    for (char c : package_name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) return {};
    }
    return store::page(platform.store_links, package_name);
}

void MobAdsNetwork::RateUs() { open_store_page({}); }

void MobAdsNetwork::open_store_page(Callback opened) {
    const std::string link = store_link(PackageName, world().platform());
    if (link.empty()) {
        eng::log().error("RateUs: not a valid package name, no link opened: \"" + PackageName + "\"");
        return;
    }
    // The child never leaves the app unguarded: a grown-up passes the gate first.
    ParentalGate::open(world(), link, std::move(opened));
}

// A rating dialog's own "Rate" sends a grown-up to the store's page the same way.
void MobAdsNetwork::connect_rating_dialog() {
    world().rating().set_rate_in_store([](Callback rated) {
        if (instance) instance->open_store_page(std::move(rated));
    });
}
