// The ads manager over the scripted SDK: rotation, retry pacing, banner status, requests,
// rewarded callbacks, the single instance and initialisation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "ads/ads_fixture.h"

using eng::AdKind;
using eng::ScriptedAdsSdk;
using Strings = std::vector<std::string>;

namespace {

// --- interstitial rotation ---

TEST(AdsRotation, goes_a_b_c_a_after_closes_and_failures_and_shows_nothing_before_the_next_has_loaded) {
    // Answers are scripted in request order. Once the script runs out a request is filled, which
    // is how C and the second A load.
    fixtures::AdsWorld w;
    w.sdk->script(AdKind::interstitial, ScriptedAdsSdk::fill());             // A
    w.sdk->script(AdKind::interstitial, ScriptedAdsSdk::hold());             // B: still loading
    w.start();
    EXPECT_EQ(w.units(AdKind::interstitial), Strings{"A"});
    // One advert is loaded ahead, not the whole list, so the counter still points at A.
    EXPECT_EQ(w.ads->interstitialCounter, 0);

    w.show_and_close_interstitial();
    EXPECT_EQ(w.units(AdKind::interstitial), (Strings{"A", "B"}));
    w.ads->ShowInterstitial();  // B has not loaded: nothing shows, nothing new is asked
    w.step();
    EXPECT_FALSE(w.sdk->showing_kind());
    EXPECT_EQ(w.units(AdKind::interstitial).size(), 2u);

    // The held request for B now fails. Two identifiers of the round are still untried, so the
    // manager moves on to C without a pause.
    w.sdk->finish_held(AdKind::interstitial, false, "No fill");
    w.step();  // B's failure arrives and C is asked in the same delivery
    EXPECT_EQ(w.units(AdKind::interstitial), (Strings{"A", "B", "C"}));
    // Equal times prove that no wait came between B's failure and the request for C.
    EXPECT_EQ(w.sdk->requests_of(AdKind::interstitial)[2].time, w.world().time());
    EXPECT_EQ(w.lines_with("HandleInterstitialFailedToLoad event received with message: No fill"), 1);

    w.step();
    w.show_and_close_interstitial();
    EXPECT_EQ(w.units(AdKind::interstitial), (Strings{"A", "B", "C", "A"}));
    // A and C were shown and closed; B never reached the screen.
    EXPECT_EQ(w.lines_with("HandleInterstitialClosed event received"), 2);
}

TEST(AdsRotation, one_identifier_reloads_itself_after_a_close_and_after_a_failure) {
    fixtures::AdsWorld w(Strings{"ONLY"});
    w.sdk->script(AdKind::interstitial, ScriptedAdsSdk::fill());
    w.sdk->script(AdKind::interstitial, ScriptedAdsSdk::fail("No fill"));
    w.start();
    w.show_and_close_interstitial();
    EXPECT_EQ(w.units(AdKind::interstitial), (Strings{"ONLY", "ONLY"}));
    w.step();  // the failure: with one identifier that is a whole round, so it waits
    w.driver.run_for(2.1f);
    EXPECT_EQ(w.units(AdKind::interstitial), (Strings{"ONLY", "ONLY", "ONLY"}));
}

TEST(AdsRotation, an_empty_identifier_list_loads_nothing_and_says_so_once) {
    fixtures::AdsWorld w(Strings{});
    w.start();
    // Long enough for the 2 s retry to have come round: an empty list must neither start the retry
    // pacing nor repeat its message.
    w.driver.run_for(5);
    EXPECT_TRUE(w.units(AdKind::interstitial).empty());
    EXPECT_EQ(w.lines_with("No interstitial ad unit ids set"), 1);
    EXPECT_EQ(w.units(AdKind::banner).size(), 1u);  // the other kinds are not held up
    EXPECT_EQ(w.units(AdKind::rewarded).size(), 1u);
    w.ads->ShowInterstitial();  // nothing to show and nothing breaks
    w.step();
}

// --- retry pacing when every load fails at once (no network) ---

// Start times of the rounds of interstitial requests: a round is the requests of one instant.
std::vector<double> request_rounds(const fixtures::AdsWorld& w, AdKind kind, std::size_t per_round) {
    // Takes the first of each group of per_round requests: with 3, those at indices 0, 3, 6 and so
    // on. Each round must be complete, since one missing request would shift the later starts.
    std::vector<double> starts;
    auto r = w.sdk->requests_of(kind);
    for (std::size_t i = 0; i < r.size(); i += per_round) starts.push_back(r[i].time);
    return starts;
}

TEST(AdsRetry, after_a_whole_failed_round_the_rotation_waits_two_seconds_doubling_up_to_sixty) {
    fixtures::AdsWorld w;
    w.sdk->set_otherwise(AdKind::interstitial, ScriptedAdsSdk::fail("Network Error"));
    w.start();
    // The waits 2, 4, 8, 16, 32, 60, 60 and 60 add up to 242 s, so the ninth round starts shortly
    // after that, giving 27 requests. The tenth is not due until after 302 s.
    w.driver.run_for(300);

    // Within a round the three identifiers follow each other frame by frame, in order.
    auto r = w.sdk->requests_of(AdKind::interstitial);
    ASSERT_GE(r.size(), 3u * 9);
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].unit_id, (Strings{"A", "B", "C"})[i % 3]);
    // The bound i + 2 leaves out a round that the end of the run has cut short.
    for (std::size_t i = 0; i + 2 < r.size(); i += 3) EXPECT_LT(r[i + 2].time - r[i].time, 0.1);

    const auto starts = request_rounds(w, AdKind::interstitial, 3);
    const double expected_waits[] = {2, 4, 8, 16, 32, 60, 60, 60};
    for (std::size_t i = 0; i < std::size(expected_waits); ++i) {
        SCOPED_TRACE(i);
        // The wait counts from the round's last request, not its first: for i = 0 that is r[2],
        // compared with the next round's start at r[3].
        const double round_end = r[3 * i + 2].time;
        EXPECT_NEAR(starts[i + 1] - round_end, expected_waits[i], 0.1);
    }
    // Without the pause this would be one request a frame: 18000 in five minutes.
    EXPECT_LT(r.size(), 40u);
}

TEST(AdsRetry, a_successful_load_resets_the_wait_to_two_seconds) {
    fixtures::AdsWorld w;
    w.sdk->set_otherwise(AdKind::interstitial, ScriptedAdsSdk::fail("Network Error"));
    w.start();
    w.driver.run_for(7.5f);  // three failed rounds: the next wait would be 16 s
    EXPECT_EQ(w.ads->interstitial_retry_delay(), 16);

    w.sdk->set_otherwise(AdKind::interstitial, ScriptedAdsSdk::fill());
    ASSERT_TRUE(w.driver.run_until([&] { return w.ads->interstitial && w.ads->interstitial->is_loaded(); }, 20));
    EXPECT_EQ(w.ads->interstitial_retry_delay(), 2);

    w.sdk->set_otherwise(AdKind::interstitial, ScriptedAdsSdk::fail("Network Error"));
    w.show_and_close_interstitial();
    w.step(3);  // the next three fail at once
    const std::size_t before = w.sdk->requests_of(AdKind::interstitial).size();
    w.driver.run_for(1.9f);
    EXPECT_EQ(w.sdk->requests_of(AdKind::interstitial).size(), before);
    w.driver.run_for(0.2f);  // the next round, all three in a row
    EXPECT_EQ(w.sdk->requests_of(AdKind::interstitial).size(), before + 3);
}

TEST(AdsRetry, a_failing_rewarded_advert_is_asked_again_after_a_growing_wait) {
    fixtures::AdsWorld w;
    w.sdk->set_otherwise(AdKind::rewarded, ScriptedAdsSdk::fail("Network Error"));
    w.start();
    // Requests fall at about 0, 2, 6 and 14 s, and the half second lets the fourth one's failure
    // arrive. The fifth would come near 30 s.
    w.driver.run_for(2 + 4 + 8 + 0.5f);
    // A rewarded advert has a single identifier, so each request is a round of its own and each
    // failure doubles the wait.
    const auto starts = request_rounds(w, AdKind::rewarded, 1);
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_NEAR(starts[1] - starts[0], 2, 0.1);
    EXPECT_NEAR(starts[2] - starts[1], 4, 0.1);
    EXPECT_NEAR(starts[3] - starts[2], 8, 0.1);
    EXPECT_EQ(w.lines_with("RewardedAdFailedToLoad event received with message: Network Error"), 4);
}

// --- banner ---

TEST(AdsBanner, an_arriving_banner_follows_the_latest_show_or_hide) {
    struct Case {
        const char* name;
        std::function<void(MobAdsNetwork&)> before_arrival;
        bool visible;
    };
    const Case cases[] = {
        {"nothing asked after the first frame", [](MobAdsNetwork&) {}, false},
        {"showBanner", [](MobAdsNetwork& m) { m.showBanner(); }, true},
        {"showBanner then HideBanner", [](MobAdsNetwork& m) { m.showBanner(), m.HideBanner(); }, false},
        {"HideBanner then showBanner", [](MobAdsNetwork& m) { m.HideBanner(), m.showBanner(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::AdsWorld w;
        // Holding the answer opens a gap between request and arrival, in which each case makes its
        // calls.
        w.sdk->script(AdKind::banner, ScriptedAdsSdk::hold());
        w.step();  // the manager's first frame records Hide
        EXPECT_EQ(w.ads->bannerStatusCustum, BannerStatusCustum::Hide);
        w.ads->InitializeAds();
        w.step(2);
        // The banner is requested but unanswered here, so show and hide can change just the
        // recorded status. The arrival then follows the last one recorded: Show then Hide ends
        // hidden, Hide then Show ends visible.
        c.before_arrival(*w.ads);
        EXPECT_EQ(w.units(AdKind::banner).size(), 1u);  // show and hide create no second banner
        w.sdk->finish_held(AdKind::banner, true);
        w.step();
        EXPECT_EQ(w.sdk->banner_visible(), c.visible);
        EXPECT_EQ(w.lines_with("HandleAdLoaded event received"), 1);
    }
}

TEST(AdsBanner, show_before_initialisation_creates_nothing_and_the_banner_comes_with_it) {
    fixtures::AdsWorld w;
    w.step();
    w.ads->showBanner();
    w.step(3);
    // Show leaves nothing but its status behind; the banner that initialisation loads later reads
    // it and appears without a second call.
    EXPECT_TRUE(w.units(AdKind::banner).empty());
    EXPECT_EQ(w.ads->bannerStatusCustum, BannerStatusCustum::Show);
    w.ads->InitializeAds();
    w.step(3);
    EXPECT_EQ(w.units(AdKind::banner), Strings{"ca-app-pub-3940256099942544/6300978111"});
    EXPECT_TRUE(w.sdk->banner_visible());
}

TEST(AdsBanner, show_after_initialisation_without_a_banner_loads_one) {
    fixtures::AdsWorld w;
    // Keeps initialisation from loading a banner. It does not forbid one: an explicit showBanner
    // still loads it on demand.
    w.ads->bannerUsed = false;
    w.start();
    EXPECT_TRUE(w.units(AdKind::banner).empty());
    w.ads->showBanner();
    w.step(2);
    EXPECT_EQ(w.units(AdKind::banner).size(), 1u);
    EXPECT_TRUE(w.sdk->banner_visible());
}

// A failed banner is asked again after the same wait as the other kinds (not never, which
// left an offline start without a banner for the whole run); showing it in between asks
// nothing new, and the retry that fills shows the banner the scene asked for.
TEST(AdsBanner, a_banner_that_failed_to_load_is_asked_again_after_the_retry_wait) {
    fixtures::AdsWorld w;
    w.sdk->script(AdKind::banner, ScriptedAdsSdk::fail("No fill"));
    w.sdk->script(AdKind::banner, ScriptedAdsSdk::fill());
    w.start();
    EXPECT_EQ(w.lines_with("HandleFailedToReceiveAd event received with message: No fill"), 1);
    EXPECT_EQ(w.lines_with("Banner failed to load: next try in 2 s"), 1);
    for (int i = 0; i < 3; ++i) {
        w.ads->showBanner();
        w.step();
    }
    EXPECT_EQ(w.units(AdKind::banner).size(), 1u);
    w.driver.run_for(1.8f);
    EXPECT_EQ(w.units(AdKind::banner).size(), 1u) << "not before the wait is over";
    w.driver.run_for(0.5f);
    EXPECT_EQ(w.units(AdKind::banner).size(), 2u);
    w.step(3);
    EXPECT_TRUE(w.sdk->banner_visible());
    EXPECT_EQ(w.ads->banner_retry_delay(), 2) << "a fill starts the pacing over";
}

// --- requests ---

// The players are 2 to 6: no request is ever personalised, whatever the privacy panel's tap
// stored, and no consent reaches the networks behind the SDK.
TEST(AdsRequests, every_request_is_child_directed_and_non_personalised_whatever_consent_holds) {
    struct Case {
        const char* name;
        std::optional<int> consent;
    };
    const Case cases[] = {{"absent", std::nullopt}, {"declined", 0}, {"accepted", 1}, {"other", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::AdsWorld w;
        if (c.consent) w.world().settings().set("ConsentSet", *c.consent);
        w.start();
        w.show_and_close_interstitial();
        ASSERT_EQ(w.sdk->requests.size(), 4u);  // interstitial, banner, rewarded, next interstitial
        for (auto& r : w.sdk->requests) {
            EXPECT_EQ(r.request.keywords, Strings{"game"});
            EXPECT_TRUE(r.request.child_directed);
            EXPECT_EQ(r.request.extras, (std::vector<std::pair<std::string, std::string>>{{"npa", "1"}}));
        }
        EXPECT_EQ(w.sdk->consents, std::vector<bool>{false});
    }
}

TEST(AdsRequests, a_consent_stored_later_changes_no_request_and_the_sdk_is_told_once) {
    fixtures::AdsWorld w;
    w.world().settings().set("ConsentSet", 0);
    w.start();
    w.world().settings().set("ConsentSet", 1);
    w.ads->InitializeAds();  // initialised: does nothing
    w.show_and_close_interstitial();
    ASSERT_NE(w.sdk->requests.back().request.extra("npa"), nullptr);
    EXPECT_EQ(*w.sdk->requests.back().request.extra("npa"), "1");
    EXPECT_EQ(w.sdk->consents, std::vector<bool>{false});
    EXPECT_EQ(w.sdk->initialize_calls, 1);
}

TEST(AdsInitialisation, a_second_call_before_completion_asks_the_sdk_again_and_after_it_does_nothing) {
    fixtures::AdsWorld w;
    // Without the hold the first call could complete, and the second would no longer find the
    // manager uninitialised.
    w.sdk->hold_initialization = true;
    w.step();
    w.ads->InitializeAds();
    w.ads->InitializeAds();
    // The flag that turns a repeated call away is set on completion, not on the call, so both
    // calls get through.
    EXPECT_EQ(w.sdk->initialize_calls, 2);
    EXPECT_FALSE(w.ads->initialized);
    w.sdk->complete_initialization();
    w.step(3);
    EXPECT_TRUE(w.ads->initialized);
    EXPECT_TRUE(w.sdk->pause_on_background);
    // The second completion starts the rotation over instead of advancing it, which is why A is
    // asked twice below and B not at all.
    EXPECT_EQ(w.ads->interstitialCounter, 0);
    w.ads->InitializeAds();
    w.step(3);
    EXPECT_EQ(w.sdk->initialize_calls, 2);
    // Both completions ran; the second reloads the three kinds, still one of each held.
    EXPECT_EQ(w.units(AdKind::interstitial), (Strings{"A", "A"}));
}

TEST(AdsInitialisation, unused_kinds_are_not_loaded_and_the_counter_is_still_zero) {
    fixtures::AdsWorld w;
    // Set before start, because the flags are consulted when initialisation completes and the
    // first loads go out.
    w.ads->intersitialUsed = w.ads->bannerUsed = w.ads->rewardedAdUsed = false;
    w.start();
    EXPECT_TRUE(w.sdk->requests.empty());
    EXPECT_EQ(w.ads->interstitialCounter, 0);
}

// --- rewarded ---

TEST(AdsRewarded, each_outcome_calls_the_right_callback_once) {
    // The request count tells whether the advert was replaced: 2 after a close or a failed show, 1
    // while the first is still loading, 0 when none was ever asked for. A null log means that no
    // "not ready" line may appear.
    struct Case {
        const char* name;
        std::function<void(fixtures::AdsWorld&)> setup;   // before ShowRewardedAd
        std::function<void(fixtures::AdsWorld&)> watch;   // what the user does while it shows
        int success, fail;
        int rewarded_requests;                            // after it all
        const char* log;
    };
    auto start = [](fixtures::AdsWorld& w) { w.start(); };
    auto nothing = [](fixtures::AdsWorld&) {};
    const Case cases[] = {
        {"watched to the end", start,
         [](fixtures::AdsWorld& w) { w.sdk->earn_reward(), w.step(), w.sdk->close_full_screen(), w.step(); }, 1, 0, 2,
         "RewardedAdClosed event received"},
        {"closed before the reward", start, [](fixtures::AdsWorld& w) { w.sdk->close_full_screen(), w.step(); }, 0, 0,
         2, "RewardedAdClosed event received"},
        {"not loaded yet",
         [](fixtures::AdsWorld& w) {
             // Has to precede start, which sends the rewarded request that this answer is for.
             w.sdk->script(AdKind::rewarded, ScriptedAdsSdk::hold());
             w.start();
         },
         nothing, 0, 1, 1, "Rewarded ad is not ready yet"},
        {"no advert: not initialised", [](fixtures::AdsWorld& w) { w.step(); }, nothing, 0, 1, 0, nullptr},
        {"no advert: not used",
         [](fixtures::AdsWorld& w) {
             w.ads->rewardedAdUsed = false;
             w.start();
         },
         nothing, 0, 1, 0, nullptr},
        {"fails to show",
         [](fixtures::AdsWorld& w) {
             w.start();
             // The advert is loaded, so the manager does call the SDK. The failure comes back as
             // an event, and the advert is replaced as after a close.
             w.sdk->next_show_fails = "Internal error";
         },
         nothing, 0, 1, 2, "RewardedAdFailedToShow event received with message: Internal error"},
        {"another advert is showing",
         [](fixtures::AdsWorld& w) {
             w.start();
             w.ads->ShowInterstitial();
             // Gets the interstitial on screen first, so that the rewarded show is the one
             // refused.
             w.step();
         },
         nothing, 0, 1, 2, "RewardedAdFailedToShow event received with message: Another advert is already showing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::AdsWorld w;
        c.setup(w);
        int success = 0, fail = 0;
        w.ads->ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
        w.step();
        c.watch(w);
        // The extra frames let the replacement be requested and would expose a callback that fires
        // twice.
        w.step(3);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(fail, c.fail);
        EXPECT_EQ(w.units(AdKind::rewarded).size(), static_cast<std::size_t>(c.rewarded_requests));
        EXPECT_EQ(w.lines_with(c.log ? c.log : "Rewarded ad is not ready yet"), c.log ? 1 : 0);
    }
}

TEST(AdsRewarded, a_dropped_advert_raises_nothing_into_the_manager) {
    fixtures::AdsWorld w;
    w.start();
    int success = 0;
    w.ads->ShowRewardedAd([&] { ++success; }, [] {});
    w.step();
    // Closed without earning the reward, so the success callback must stay silent although the
    // advert was shown.
    w.sdk->close_full_screen();
    w.step(2);  // closed: a fresh advert replaced the old one
    ASSERT_EQ(w.units(AdKind::rewarded).size(), 2u);
    const auto& first = w.sdk->ads();
    // Adds up the close handlers left on rewarded adverts other than the newest. A leftover one
    // would let a replaced advert call into the manager and trigger another load.
    int subscribed_old = 0;
    for (auto& ad : first)
        if (ad->kind == AdKind::rewarded && ad.get() != w.sdk->latest(AdKind::rewarded))
            subscribed_old += static_cast<int>(dynamic_cast<eng::RewardedAd&>(*ad).closed.size());
    EXPECT_EQ(subscribed_old, 0);
    EXPECT_EQ(success, 0);
}

// --- one manager, first frame, log texts ---

TEST(AdsManager, a_second_manager_is_destroyed_when_created_and_the_first_stays) {
    fixtures::AdsWorld w;
    w.step();
    eng::Object& copy = w.world().create("MobAdsNetwork");
    copy.add<MobAdsNetwork>();
    // Checked before a frame passes: the copy is destroyed while being added, not on its first
    // frame.
    EXPECT_TRUE(copy.destroyed());
    EXPECT_EQ(MobAdsNetwork::instance, w.ads);
    // Gives a surviving copy the chance to run its first frame, which would log the package name a
    // second time.
    w.step();
    EXPECT_EQ(w.world().find_all("MobAdsNetwork").size(), 1u);
    EXPECT_EQ(w.lines_with("Package Name IS"), 1);  // the copy ran nothing
}

TEST(AdsManager, the_first_frame_checks_the_package_name) {
    struct Case {
        const char* package;
        eng::LogLevel level;
        const char* line;
    };
    const Case cases[] = {{"", eng::LogLevel::error, "Enter a valid package name in inspector view!"},
                          {"org.example.trains", eng::LogLevel::info, "Package Name IS :org.example.trains"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        fixtures::AdsWorld w;
        // Replaces the fixture's name in time, since the check runs on the first frame and no
        // frame has passed yet.
        w.ads->PackageName = c.package;
        w.step();
        // Compares the whole list of that level, so a second line of the same level fails the test
        // too.
        EXPECT_EQ(w.driver.log().texts(c.level), Strings{c.line});
    }
}

TEST(AdsManager, before_initialisation_show_and_hide_only_record_and_interstitial_does_nothing) {
    fixtures::AdsWorld w;
    w.step();
    // Show followed by Hide leaves Hide as the status: the later call overwrites the earlier one,
    // and neither creates a banner.
    w.ads->showBanner();
    w.ads->ShowInterstitial();
    w.ads->HideBanner();
    w.step(3);
    EXPECT_TRUE(w.sdk->requests.empty());
    EXPECT_EQ(w.ads->bannerStatusCustum, BannerStatusCustum::Hide);
    EXPECT_EQ(w.sdk->initialize_calls, 0);
}

}  // namespace

namespace {

// An hour with no network, as the simulated SDK answers --ads offline: the banner is asked
// again like the other kinds (2 s, doubling, at most 60 s apart), and after the first minute
// no minute holds more than four requests of any kind.
TEST(AdsRetry, an_offline_hour_asks_again_for_every_kind_at_most_four_times_a_minute) {
    eng::HeadlessDriver driver{fixtures::options()};
    fixtures::camera(driver.world());
    auto& sdk = static_cast<eng::QueuedAdsSdk&>(
        driver.world().set_ads(std::make_unique<eng::SimulatedAdsSdk>(driver.world(), eng::AdsMode::offline)));
    sdk.keep_history = true;  // the requests read below
    MobAdsNetwork& ads = driver.world().create("MobAdsNetwork").add<MobAdsNetwork>();
    ads.InterstitialIds = {"A", "B"};  // as scene 0 holds them: a round is two requests
    ads.PackageName = "org.example.trains";
    driver.step();
    ads.InitializeAds();
    ads.showBanner();
    driver.run_for(3600);

    std::vector<double> banner;
    for (auto& r : sdk.requests_of(eng::AdKind::banner)) banner.push_back(r.time);
    ASSERT_GE(banner.size(), 60u);
    const double expected_gaps[] = {2, 4, 8, 16, 32, 60, 60};
    for (std::size_t i = 0; i < std::size(expected_gaps); ++i)
        EXPECT_NEAR(banner[i + 1] - banner[i], expected_gaps[i], 0.05) << "gap " << i;
    EXPECT_LT(3600 - banner.back(), 61) << "still asking at the end of the hour";

    std::map<int, int> per_minute;
    for (auto& r : sdk.requests) per_minute[static_cast<int>(r.time / 60)]++;
    for (auto& [minute, count] : per_minute)
        if (minute >= 1) { EXPECT_LE(count, 4) << "minute " << minute; }
    EXPECT_GE(per_minute.rbegin()->second, 3) << "every kind still asked in the last minute";
    EXPECT_GT(driver.log().texts(eng::LogLevel::info).size(), 0u);
    EXPECT_EQ(ads.banner_retry_delay(), 60);
}

}  // namespace
