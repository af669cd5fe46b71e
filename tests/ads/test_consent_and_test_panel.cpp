// The consent gate, the advert test panel and the developer tools' status line, each over the
// ads manager and the scripted SDK.
#include <gtest/gtest.h>

#include "ads/ads_calling_script.h"
#include "ads/ads_fixture.h"
#include "ads/concent_and_policy.h"
#include "ads/developer_tools.h"
#include "platform/core/components.h"
#include "platform/services/rating_prompt.h"

using eng::AdKind;

namespace {

// Both panels start inactive, so a panel seen open was opened by the gate or by the test itself.
// The constructor runs no frame, which lets a test store an answer before the gate's first one.
struct ConsentWorld : fixtures::AdsWorld {
    ConsentWorld() {
        eng::Object& consent = world().create("ConsentPanel");
        consent.set_active(false);
        eng::Object& privacy = world().create("PrivacyPanel");
        privacy.set_active(false);
        gate = &world().create("ConsentGate").add<ConcentAndPolicy>();
        gate->consentPanel = {"ConsentPanel", &consent};
        gate->privacyPanel = {"PrivacyPanel", &privacy};
    }
    bool consent_shown() { return world().find("ConsentPanel")->active_self(); }
    bool privacy_shown() { return world().find("PrivacyPanel")->active_self(); }
    ConcentAndPolicy* gate = nullptr;
};

TEST(ConsentGate, first_start_shows_the_panel_and_starts_nothing) {
    ConsentWorld w;
    // Three seconds rather than one frame, so that a delayed start of the manager would show up
    // too.
    w.driver.run_for(3);
    EXPECT_TRUE(w.consent_shown());
    EXPECT_EQ(w.sdk->initialize_calls, 0);
    EXPECT_TRUE(w.sdk->requests.empty());
}

TEST(ConsentGate, an_answer_is_stored_before_the_manager_starts) {
    struct Case {
        const char* name;
        void (ConcentAndPolicy::*tap)();
        int stored;
    };
    const Case cases[] = {{"Accept", &ConcentAndPolicy::Accept, 1}, {"Decline", &ConcentAndPolicy::Decline, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentWorld w;
        w.step();
        w.sdk->hold_initialization = true;
        (w.gate->*c.tap)();
        EXPECT_EQ(w.world().settings().get("ConsentSet"), c.stored);
        // Kept as the answer, but never passed on: the adverts are not personalised either way.
        EXPECT_EQ(w.sdk->consents, std::vector<bool>{false});
        EXPECT_EQ(w.sdk->initialize_calls, 1);
        EXPECT_FALSE(w.consent_shown());
        EXPECT_FALSE(w.privacy_shown());
        w.sdk->complete_initialization();
        w.step(3);
        ASSERT_FALSE(w.sdk->requests.empty());
        for (auto& r : w.sdk->requests) EXPECT_NE(r.request.extra("npa"), nullptr);
    }
}

TEST(ConsentGate, a_stored_answer_hides_the_panel_and_starts_the_manager_on_the_first_frame) {
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        ConsentWorld w;
        w.world().find("ConsentPanel")->set_active(true);
        w.world().settings().set("ConsentSet", stored);
        w.step();
        EXPECT_FALSE(w.consent_shown());
        EXPECT_EQ(w.sdk->initialize_calls, 1);
        EXPECT_EQ(w.sdk->consents, std::vector<bool>{false});
    }
}

TEST(ConsentGate, a_second_visit_after_the_manager_started_asks_nothing_more) {
    ConsentWorld w;
    w.world().settings().set("ConsentSet", 1);
    // The gate starts the manager on the first frame; the others let the initialisation complete.
    // The next line insists on it, because a repeated call before completion would reach the SDK
    // again.
    w.step(4);
    ASSERT_TRUE(w.ads->initialized);
    // The screen again: a fresh gate in a later visit.
    w.world().create("ConsentGate2").add<ConcentAndPolicy>().consentPanel = w.gate->consentPanel;
    // The new gate finds the stored 1 on its first frame, yet the SDK's call count must stay at
    // one.
    w.step(2);
    EXPECT_EQ(w.sdk->initialize_calls, 1);
}

TEST(ConsentGate, the_privacy_panel_opens_and_closes) {
    ConsentWorld w;
    w.step();
    w.gate->ShowPrivacy();
    EXPECT_TRUE(w.privacy_shown());
    // No answer has been given, so the consent panel stays open beneath the privacy panel.
    EXPECT_TRUE(w.consent_shown());
    w.gate->PrivacyOkay();
    EXPECT_FALSE(w.privacy_shown());
}

// The two texts are objects of their own, not parts of the panel, so they can still be read after
// the panel is destroyed. The panel reaches them through the references set here.
struct PanelWorld : fixtures::AdsWorld {
    PanelWorld() {
        eng::Object& s = world().create("successCount");
        s.add_text().value = "0";
        eng::Object& f = world().create("failCOunt");
        f.add_text().value = "0";
        panel = &world().create("AdsTestPanel").add<AdsCallingScript>();
        panel->successCount = {"successCount", &s};
        panel->failCOunt = {"failCOunt", &f};
    }
    std::string shown(const char* name) { return world().find(name)->text()->value; }
    AdsCallingScript* panel = nullptr;
};

TEST(AdsTestPanel, a_rewarded_request_before_initialisation_counts_one_failure) {
    PanelWorld w;
    w.step();
    w.panel->ShowRewardedAd();
    // The manager holds no rewarded advert yet, so the request ends in the failure callback.
    w.step();
    EXPECT_EQ(w.panel->fails, 1);
    EXPECT_EQ(w.shown("failCOunt"), "1");
    EXPECT_EQ(w.panel->success, 0);
}

TEST(AdsTestPanel, initialising_resets_the_texts_but_not_the_counters) {
    PanelWorld w;
    w.step();
    w.panel->ShowRewardedAd();  // fails: not initialised
    w.panel->InitializeAds();
    // Text and counter part ways here: the text goes back to "0" while the counter keeps its 1.
    EXPECT_EQ(w.shown("failCOunt"), "0");
    EXPECT_EQ(w.panel->fails, 1);
    w.step(3);

    w.panel->ShowRewardedAd();  // loaded now: watched to the end
    w.step();
    w.sdk->earn_reward();
    w.step();
    EXPECT_EQ(w.shown("successCount"), "1");
    w.sdk->close_full_screen();
    // Closing the advert makes the manager ask for a new one; these frames let it load, so the
    // next show gets as far as the SDK and fails there.
    w.step(3);

    w.sdk->next_show_fails = "Internal error";
    w.panel->ShowRewardedAd();
    w.step();
    // The text is written from the counter, so it jumps from "0" to "2": one failure before
    // initialisation and one now.
    EXPECT_EQ(w.shown("failCOunt"), "2");  // the old count plus one
    EXPECT_EQ(w.panel->success, 1);
}

TEST(AdsTestPanel, the_buttons_reach_the_manager) {
    PanelWorld w;
    w.step();
    w.panel->InitializeAds();
    w.step(3);
    w.panel->ShowBanner();
    EXPECT_TRUE(w.sdk->banner_visible());
    w.panel->HideBanner();
    EXPECT_FALSE(w.sdk->banner_visible());
    w.panel->ShowIntersitial();
    EXPECT_EQ(w.sdk->showing_kind(), AdKind::interstitial);
}

TEST(AdsTestPanel, a_reward_that_arrives_after_the_panel_has_gone_changes_nothing) {
    PanelWorld w;
    w.start();
    w.panel->ShowRewardedAd();
    w.step();
    // The panel goes while its advert is still on screen, so the reward callback fires with its
    // owner already destroyed.
    w.world().find("AdsTestPanel")->destroy();
    w.step();
    w.sdk->earn_reward();
    w.step();
    w.sdk->close_full_screen();
    w.step(2);
    EXPECT_EQ(w.shown("successCount"), "0");
}

// The status line counts the rating events as the prompt tells them, through its interface: the
// simulated prompt tells, one that keeps its count to itself (a store's own dialog) does not.
TEST(DeveloperTools, the_status_line_shows_the_rating_events_the_prompt_tells) {
    struct QuietPrompt : eng::RatingPrompt {
        void show_if_conditions_met() override {}
        void count_event() override {}
    };
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "a prompt that does not tell" : "the simulated prompt");
        fixtures::AdsWorld w;
        if (quiet) w.world().set_rating(std::make_unique<QuietPrompt>());
        eng::Object& status = w.world().create("status");
        status.add_text();
        auto& tools = w.world().create("DeveloperTools").add<DeveloperTools>();
        tools.status = {"status", &status};
        w.step();
        tools.CountRatingEvent();
        tools.CountRatingEvent();
        w.step();
        const std::string& line = status.text()->value;
        EXPECT_NE(line.find(quiet ? "Rating events: not told" : "Rating events: 2"), std::string::npos) << line;
    }
}

}  // namespace
