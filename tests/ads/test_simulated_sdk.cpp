// The simulated ads SDK behind the manager, mode by mode, with its adverts on screen, and
// the simulated rating prompt with its display conditions in the settings store.
#include <gtest/gtest.h>

#include <optional>

#include <functional>
#include <memory>
#include <set>

#include "ads/ads_fixture.h"
#include "platform/core/components.h"
#include "platform/simulated/simulated_rating_prompt.h"
#include "support/heap_count.h"

using eng::AdKind;
using eng::AdsMode;

namespace {

struct SimWorld {
    explicit SimWorld(AdsMode mode, std::optional<int> consent = std::nullopt) {
        fixtures::camera(world());
        if (consent) world().settings().set("ConsentSet", *consent);
        sdk = &static_cast<eng::SimulatedAdsSdk&>(
            world().set_ads(std::make_unique<eng::SimulatedAdsSdk>(world(), mode)));
        sdk->keep_history = true;  // the requests these tests read
        ads = &world().create("MobAdsNetwork").add<MobAdsNetwork>();
        ads->InterstitialIds = {"A", "B"};
        ads->PackageName = "org.example.trains";
        driver.step();
        ads->InitializeAds();
    }
    eng::World& world() { return driver.world(); }
    eng::Object* find(const char* name) { return world().find(name); }
    // The SDK's pages are built once and hidden between adverts.
    bool on_screen(const char* name) {
        eng::Object* o = find(name);
        return o && o->active_in_hierarchy();
    }
    void tap(const char* name) {
        const eng::Vec2 at = find(name)->position().xy();
        driver.press(at);
        driver.step();
        driver.release(at);
        driver.step();
    }
    bool loaded(AdKind kind) {
        if (kind == AdKind::interstitial) return ads->interstitial && ads->interstitial->is_loaded();
        return ads->rewardedAd && ads->rewardedAd->is_loaded();
    }
    eng::HeadlessDriver driver{fixtures::options()};
    eng::SimulatedAdsSdk* sdk = nullptr;
    MobAdsNetwork* ads = nullptr;
};

TEST(SimulatedAds, each_mode_answers_as_it_says) {
    struct Case {
        AdsMode mode;
        float after;        // seconds after InitializeAds
        bool banner, interstitial, rewarded;
        const char* log;    // a line the mode must have written by then
    };
    // Fail mode loads everything just as fill does, since it fails at showing and not at loading.
    // Slow mode has two rows to catch both sides of its delay: nothing after 3 s, all three after
    // 10 s. A null log means no line is looked for.
    const Case cases[] = {
        {AdsMode::fill, 2.5f, true, true, true, "HandleAdLoaded event received"},
        {AdsMode::fail, 2.5f, true, true, true, "RewardedAdLoaded event received"},
        {AdsMode::slow, 3.0f, false, false, false, nullptr},
        {AdsMode::slow, 10.0f, true, true, true, "HandleInterstitialLoaded event received"},
        {AdsMode::nofill, 2.5f, false, false, false,
         "HandleFailedToReceiveAd event received with message: Request Error: No ad to show."},
        {AdsMode::offline, 0.5f, false, false, false,
         "HandleInterstitialFailedToLoad event received with message: Network Error: the device is offline."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(eng::ads_mode_name(c.mode)) + " after " + std::to_string(c.after));
        SimWorld w(c.mode);
        // Asked for before anything has loaded, so the banner has to come up by itself once its
        // advert arrives within the time of the row.
        w.ads->showBanner();
        w.driver.run_for(c.after);
        EXPECT_EQ(w.on_screen("ads_sim_banner"), c.banner);
        EXPECT_EQ(w.loaded(AdKind::interstitial), c.interstitial);
        EXPECT_EQ(w.loaded(AdKind::rewarded), c.rewarded);
        if (c.log) {
            EXPECT_TRUE(w.driver.log().contains(c.log));
        }
    }
}

// The gaps between the rounds are 2, 4, 8 and 16 s. Doubled once more, the next round would come
// at 30 + 32 = 62 s, just past the 60 s run, so the exact counts catch a retry that comes too soon
// as well as one that stops.
TEST(SimulatedAds, offline_requests_are_paced_not_looped) {
    SimWorld w(AdsMode::offline);
    w.driver.run_for(60);
    // Rounds at about 0, 2, 6, 14, 30 s: five rounds of two interstitials, and the rewarded
    // advert and the banner on the same pacing.
    EXPECT_EQ(w.sdk->requests_of(AdKind::interstitial).size(), 10u);
    EXPECT_EQ(w.sdk->requests_of(AdKind::rewarded).size(), 5u);
    // This test never calls showBanner: the banner's requests come from InitializeAds and its
    // retries alone.
    EXPECT_EQ(w.sdk->requests_of(AdKind::banner).size(), 5u);
}

TEST(SimulatedAds, an_interstitial_covers_the_screen_until_its_close_button_is_tapped) {
    SimWorld w(AdsMode::fill);
    w.driver.run_for(2);
    w.ads->ShowInterstitial();
    w.driver.step(2);
    ASSERT_TRUE(w.on_screen("ads_sim_full_screen"));
    EXPECT_TRUE(w.driver.log().contains("HandleInterstitialOpened event received"));
    EXPECT_EQ(w.find("ads_sim_full_screen")->sprite()->order, 160);
    w.tap("ads_sim_close");
    w.driver.step();
    EXPECT_FALSE(w.on_screen("ads_sim_full_screen"));
    EXPECT_TRUE(w.driver.log().contains("HandleInterstitialClosed event received"));
    // The advert just closed was for A; closing it makes the manager ask for the next unit at
    // once, so the newest request is for B.
    EXPECT_EQ(w.sdk->requests_of(AdKind::interstitial).back().unit_id, "B");
    // Each request in the log, as the network would be told it (no consent stored here).
    EXPECT_TRUE(w.driver.log().contains(
        "Simulated ads: interstitial request for B: child-directed, non-personalised (npa=1), keyword game"));
}

// Every request's log line says it asks for non-personalised adverts, with "ConsentSet" unset,
// declined or accepted alike.
TEST(SimulatedAds, every_request_is_logged_non_personalised_whatever_consent_holds) {
    for (std::optional<int> consent : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{1}}) {
        SCOPED_TRACE(consent ? std::to_string(*consent) : "unset");
        SimWorld w(AdsMode::fill, consent);
        w.driver.run_for(2);
        int requests = 0;
        for (auto& l : w.driver.log().lines()) {
            if (l.text.find("Simulated ads: ") != 0 || l.text.find(" request for ") == std::string::npos) continue;
            ++requests;
            EXPECT_NE(l.text.find(": child-directed, non-personalised (npa=1), keyword game"), std::string::npos) << l.text;
            EXPECT_EQ(l.text.find(", personalised"), std::string::npos) << l.text;
        }
        EXPECT_EQ(requests, 3) << "the banner, the interstitial and the rewarded advert";
    }
}

// The game's SDK keeps no history: an advert the manager has let go of is handed out again,
// and must come back as new (idle, its unit, only the new holder's handlers), never while
// someone still holds it.
TEST(SimulatedAds, without_a_history_a_spent_advert_comes_back_as_new_and_never_while_held) {
    SimWorld w(AdsMode::fill);
    w.sdk->keep_history = false;
    w.driver.run_for(2);
    // This extra holder keeps the first advert from being reused for the whole test, even after it
    // has been shown and closed in round 0.
    const std::shared_ptr<eng::InterstitialAd> first = w.ads->interstitial;  // held all along
    std::set<const void*> places;
    int closed = 0, stale = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(w.loaded(AdKind::interstitial));
        const std::shared_ptr<eng::InterstitialAd> shown = w.ads->interstitial;
        places.insert(shown.get());
        // The handler stays on the advert when this round lets go of it. Should reuse keep old
        // handlers, an advert coming round a second time would add two to stale in one closing,
        // and the count of round + 1 below would be off.
        shown->closed.add(&stale, [&stale] { ++stale; });  // a holder that never unsubscribes
        w.ads->ShowInterstitial();
        w.driver.step(2);
        w.tap("ads_sim_close");
        w.driver.run_for(1.5f);  // closed, and the next one loaded
        ++closed;
        eng::InterstitialAd& next = *w.ads->interstitial;
        // Both are still held here: shown until the end of this round, first until the end of the
        // test.
        EXPECT_NE(&next, shown.get()) << "one still held is not handed out";
        EXPECT_NE(&next, first.get());
        EXPECT_TRUE(next.is_loaded());
        EXPECT_EQ(next.loaded.size(), 1u) << "only the manager's handlers";
        EXPECT_EQ(next.closed.size(), 1u);
        EXPECT_EQ(stale, round + 1) << "heard only from the advert it subscribed to";
        // Round 0 shows A and leaves B loaded, round 1 shows B and leaves A, and so on. No shows
        // yet means the count of the advert's earlier use was cleared too.
        EXPECT_EQ(w.sdk->latest(AdKind::interstitial)->unit_id, round % 2 == 0 ? "B" : "A");
        EXPECT_EQ(w.sdk->latest(AdKind::interstitial)->shows, 0);
        int heard = 0;
        // Each matching line adds one. The whole log is counted every round, so the sum must equal
        // all closings so far; a handler called twice would push it above.
        for (auto& l : w.driver.log().lines()) heard += l.text == "HandleInterstitialClosed event received";
        EXPECT_EQ(heard, closed) << "a closed advert's old handlers are not called again";
    }
    // The one held all along, then two places taking turns.
    EXPECT_EQ(places.size(), 3u);
    EXPECT_TRUE(w.sdk->requests.empty());
    EXPECT_TRUE(w.driver.log().contains("Simulated ads: interstitial request for A"));
}

// The manager's first advert of each kind, and the next one it takes while the closed one is
// still held by its closing event, are made with the SDK (in the load of the scene that makes
// it): handing them out in play and subscribing to them allocates nothing. None of them is an
// advert of the SDK's before it is handed out.
TEST(SimulatedAds, the_first_two_adverts_of_each_kind_allocate_nothing_when_handed_out) {
    eng::HeadlessDriver driver{fixtures::options()};
    eng::SimulatedAdsSdk sdk(driver.world(), AdsMode::fill);
    ASSERT_TRUE(sdk.ads().empty());
    EXPECT_EQ(sdk.latest(AdKind::interstitial), nullptr);
    const std::string unit = "ca-app-pub-3940256099942544/1033173712";  // as long as the game's
    std::vector<std::shared_ptr<void>> held;
    held.reserve(6);
    int heard = 0;
    const auto handler = [&heard] { ++heard; };
    {
        test_support::HeapCount count;
        for (int i = 0; i < 2; ++i) {
            auto banner = sdk.create_banner(unit, eng::AdSize::smart_banner, eng::AdPosition::top);
            banner->loaded.add(&heard, handler), banner->closed.add(&heard, handler);
            auto interstitial = sdk.create_interstitial(unit);
            interstitial->loaded.add(&heard, handler), interstitial->left_application.add(&heard, handler);
            auto rewarded = sdk.create_rewarded(unit);
            rewarded->loaded.add(&heard, handler), rewarded->user_earned_reward.add(&heard, [&heard](const eng::Reward&) { ++heard; });
            held.push_back(std::move(banner)), held.push_back(std::move(interstitial)), held.push_back(std::move(rewarded));
        }
        EXPECT_EQ(count.allocations(), 0);
    }
    ASSERT_EQ(sdk.ads().size(), 6u);
    for (const auto& ad : sdk.ads()) EXPECT_EQ(ad->unit_id, unit);
    EXPECT_EQ(std::set<std::shared_ptr<void>>(held.begin(), held.end()).size(), 6u) << "each one an advert of its own";
    EXPECT_NE(sdk.create_interstitial(unit), nullptr) << "a third one held at once is made then";
    EXPECT_EQ(sdk.ads().size(), 7u);
}

// One page serves both kinds, shown again for every advert: what a kind shows (stars or the
// countdown, its title) must follow the advert on screen, never the one before it.
// Without a network or a fill, every advert fails to load and is asked again, paced, for the
// whole run: once the retries have reached their longest wait, those failures, their
// messages and the manager's lines about them allocate nothing.
TEST(SimulatedAds, failed_loads_in_play_allocate_nothing) {
    struct Case {
        AdsMode mode;
        const char* line;  // the manager says it on every failed interstitial
    };
    const Case cases[] = {
        {AdsMode::nofill, "HandleInterstitialFailedToLoad event received with message: Request Error: No ad to show."},
        {AdsMode::offline,
         "HandleInterstitialFailedToLoad event received with message: Network Error: the device is offline."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::ads_mode_name(c.mode));
        SimWorld w(c.mode);
        w.sdk->keep_history = false;  // as the game runs it
        w.ads->showBanner();
        w.driver.run_for(200);  // waits of 2, 4 ... 60 s: each timer and queue has grown to its size
        int heard = 0;
        const std::string_view line = c.line;
        eng::log().stop_capture();
        eng::log().set_console([&heard, line](eng::LogLevel, std::string_view text) { heard += text == line; });
        {
            test_support::HeapCount count;
            w.driver.run_for(130);  // two rounds at the longest wait
            EXPECT_EQ(count.allocations(), 0);
        }
        eng::log().set_console(nullptr);
        eng::log().start_capture();
        EXPECT_EQ(heard, 4) << "two rounds of two interstitials failed meanwhile";
    }
}

TEST(SimulatedAds, the_one_page_shows_what_each_kind_of_advert_shows) {
    SimWorld w(AdsMode::fill);
    w.driver.run_for(2);
    EXPECT_FALSE(w.on_screen("ads_sim_full_screen"));
    const eng::Object* page = nullptr;  // the page of the first advert
    struct Show {
        bool rewarded;
        const char* title;
    };
    for (const Show s : {Show{true, "Test advert - rewarded"}, Show{false, "Test advert - interstitial"},
                         Show{true, "Test advert - rewarded"}}) {
        SCOPED_TRACE(s.title);
        if (s.rewarded)
            w.ads->ShowRewardedAd([] {}, [] {});
        else
            w.ads->ShowInterstitial();
        w.driver.step(2);
        ASSERT_TRUE(w.on_screen("ads_sim_full_screen"));
        if (!page) page = w.find("ads_sim_full_screen");
        EXPECT_EQ(w.find("ads_sim_full_screen"), page) << "the page is built once";
        EXPECT_EQ(w.find("ads_sim_page_title")->text()->value, s.title);
        EXPECT_EQ(w.on_screen("ads_sim_countdown"), s.rewarded);
        EXPECT_EQ(w.on_screen("ads_sim_page_star1"), !s.rewarded);
        if (s.rewarded) { EXPECT_EQ(w.find("ads_sim_countdown")->text()->value, "Reward in 5 s"); }
        w.tap("ads_sim_close");
        w.driver.run_for(2.5f);  // the next advert of the kind loads
        EXPECT_FALSE(w.on_screen("ads_sim_full_screen"));
        EXPECT_FALSE(w.on_screen("ads_sim_close"));
    }
}

TEST(SimulatedAds, a_rewarded_advert_rewards_after_its_countdown_and_closing_early_rewards_nothing) {
    for (bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "watched" : "closed early");
        SimWorld w(AdsMode::fill);
        w.driver.run_for(2);
        int success = 0, fail = 0;
        w.ads->ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
        w.driver.run_for(wait ? 5.2f : 1.0f);  // the countdown is 5 s
        ASSERT_TRUE(w.on_screen("ads_sim_countdown"));
        const std::string countdown = w.find("ads_sim_countdown")->text()->value;
        EXPECT_EQ(countdown.rfind(wait ? "Reward earned" : "Reward in 4", 0), 0u) << countdown;
        w.tap("ads_sim_close");
        w.driver.step(2);
        EXPECT_EQ(success, wait ? 1 : 0);
        EXPECT_EQ(fail, 0);
        EXPECT_FALSE(w.on_screen("ads_sim_full_screen"));
    }
}

TEST(SimulatedAds, in_fail_mode_a_rewarded_advert_fails_to_show_once) {
    SimWorld w(AdsMode::fail);
    w.driver.run_for(2);
    int success = 0, fail = 0;
    w.ads->ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    w.driver.step(2);
    // The advert did load, as the table of modes shows, so this is the failure at showing. The
    // caller must hear of it exactly once, and no page may stay up.
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(success, 0);
    EXPECT_FALSE(w.on_screen("ads_sim_full_screen"));
    EXPECT_TRUE(w.driver.log().contains("RewardedAdFailedToShow event received with message: Internal error"));
}

TEST(SimulatedAds, the_banner_stays_at_the_top_of_the_view_and_across_scene_loads) {
    SimWorld w(AdsMode::fill);
    // The new scene's camera stands away from the origin, at x 3 and y 1. A banner that kept its
    // old place, or took the origin for the middle of the view, would miss the positions checked
    // below.
    w.world().set_scene_builder([](eng::World& world, int) {
        fixtures::camera(world).set_local_position({3, 1, -10});
        return true;
    });
    w.ads->showBanner();
    w.driver.run_for(2);
    ASSERT_TRUE(w.on_screen("ads_sim_banner"));
    w.world().load_scene(1);
    w.driver.step(2);
    eng::Object* banner = w.find("ads_sim_banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_NEAR(banner->position().x, 3, 1e-4);
    // Position is the banner's middle, so half its height is added to get its top edge. That must
    // meet the top of the view, 3.2 above the camera: 1 + 3.2 = 4.2.
    EXPECT_NEAR(banner->position().y + banner->sprite()->draw_size().y / 2, 1 + 3.2f, 1e-4);
    w.ads->HideBanner();
    w.driver.step();
    EXPECT_FALSE(w.on_screen("ads_sim_banner"));
}

// --- rating prompt ---

TEST(RatingPrompt, shows_after_an_event_and_keeps_its_answers_in_the_store) {
    using Prompt = eng::SimulatedRatingPrompt;
    struct Step {
        std::function<void(Prompt&)> act;
        bool shown_after;
    };
    auto count = [](Prompt& p) { p.count_event(); };
    auto ask = [](Prompt& p) { p.show_if_conditions_met(); };
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"no event yet", {{ask, false}, {count, false}, {ask, true}}},
        {"later waits for one more event",
         {{count, false}, {ask, true}, {[](Prompt& p) { p.later(); }, false}, {ask, false}, {count, false}, {ask, true}}},
        {"no thanks is for good",
         {{count, false}, {ask, true}, {[](Prompt& p) { p.no_thanks(); }, false}, {count, false}, {count, false}, {ask, false}}},
        {"rated is for good once the store page opened",
         {{count, false},
          {ask, true},
          {[](Prompt& p) {
               p.set_rate_in_store([](std::function<void()> rated) { rated(); });
               p.rate();
           },
           false},
          {count, false},
          {ask, false}}},
        {"rate without the store page is later",
         {{count, false}, {ask, true}, {[](Prompt& p) { p.rate(); }, false}, {ask, false}, {count, false}, {ask, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::HeadlessDriver d(fixtures::options());
        fixtures::camera(d.world());
        auto& prompt = static_cast<Prompt&>(d.world().rating());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            c.steps[i].act(prompt);
            d.step();
            EXPECT_EQ(prompt.showing(), c.steps[i].shown_after);
        }
        // A new prompt over the same store decides the same.
        eng::SimulatedRatingPrompt again(d.world());
        EXPECT_EQ(again.conditions_met(), prompt.conditions_met());
    }
}

// The dialog is built with the prompt (the game makes it in the menu's load) and only shown
// and hidden after that: asking for it at a level's end, and answering, allocate nothing.
TEST(RatingPrompt, is_built_hidden_with_the_prompt_and_shown_and_answered_without_allocating) {
    eng::HeadlessDriver d(fixtures::options());
    fixtures::camera(d.world());
    auto& prompt = static_cast<eng::SimulatedRatingPrompt&>(d.world().rating());
    const eng::Object* root = d.world().find("rating_prompt");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->active_in_hierarchy());
    EXPECT_FALSE(prompt.showing());
    d.step();
    {
        test_support::HeapCount count;
        prompt.count_event();
        prompt.show_if_conditions_met();
        EXPECT_TRUE(prompt.showing());
        prompt.later();
        prompt.count_event();
        prompt.show_if_conditions_met();
        EXPECT_EQ(count.allocations(), 0);
    }
    EXPECT_TRUE(root->active_in_hierarchy());
    EXPECT_EQ(d.world().find_all("rating_prompt").size(), 1u) << "shown again, not built again";
}

TEST(RatingPrompt, its_buttons_close_it) {
    for (const char* button : {"rating_prompt_rate", "rating_prompt_later", "rating_prompt_no"}) {
        SCOPED_TRACE(button);
        eng::HeadlessDriver d(fixtures::options());
        fixtures::camera(d.world());
        d.world().rating().count_event();
        d.world().rating().show_if_conditions_met();
        d.step();
        const eng::Vec2 at = d.world().find(button)->position().xy();
        d.press(at);
        d.step();
        d.release(at);
        d.step(2);
        EXPECT_FALSE(d.world().find("rating_prompt")->active_in_hierarchy());
        // Rate with no store page to open (no gate, no link here) counts as Later.
        EXPECT_EQ(d.settings().get(eng::SimulatedRatingPrompt::kDoneKey), std::string(button) == "rating_prompt_no" ? 1 : 0);
    }
}

}  // namespace
