// The loading overlay in a small host, with and without the ads manager.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/ads_fixture.h"
#include "platform/render/assets.h"
#include "platform/core/components.h"
#include "ads/loading_overlay.h"

using eng::AdKind;

namespace {

// A host the way a level embeds the overlay: its own closing steps run inside every_frame.
class OverlayHost : public eng::Behaviour {
public:
    LoadingOverlay overlay;
    std::vector<std::uint64_t> closed_in;  // frames whose closing steps ran
    bool obj_active_while_closing = false;
    void on_first_frame() override { overlay.open(); }
    void on_every_frame() override {
        // The overlay calls this function in the frame in which it ends, so the list should never
        // grow past one entry.
        overlay.every_frame(world(), [this] {
            closed_in.push_back(world().frame_count());
            obj_active_while_closing = overlay.Obj->active_self();
            // Some tests run without a manager, and then this gives null.
            if (MobAdsNetwork* ads = ads_manager()) ads->HideBanner();
        });
    }
};

struct OverlayWorld : fixtures::AdsWorld {
    explicit OverlayWorld(bool with_manager = true) {
        if (!with_manager) world().find("MobAdsNetwork")->destroy();
        eng::Atlas* common = world().assets().atlas("common");
        eng::Object& root = world().create("loading_root");
        // Hidden at first, so that a visible root later proves that open() showed it.
        root.set_active(false);
        eng::Object& bar = world().create("loading_bar", &root);
        bar.add_sprite().atlas = common;
        bar.sprite()->set_frame("bar_fill");
        eng::Object& picture = world().create("loading_picture", &root);
        picture.add_sprite().atlas = common;
        // The host sits outside loading_root, so hiding the overlay does not hide the behaviour
        // that drives it.
        host = &world().create("host").add<OverlayHost>();
        host->overlay.Obj = {"loading_root", &root};
        host->overlay.bar = {"loading_bar", &bar};
        host->overlay.loading = {"loading_picture", &picture};
        host->overlay.loadingSprite = {common, common->find("offline")};
        host->overlay.loadingAdSprite = {common, common->find("online")};
    }
    float width() { return host->overlay.bar_width(); }
    std::string picture() { return std::string(world().find("loading_picture")->sprite()->frame_name()); }
    // Interstitials shown so far, over every interstitial the manager held.
    int interstitials_shown() {
        int n = 0;
        for (auto& ad : sdk->ads())
            if (ad->kind == AdKind::interstitial) n += ad->shows;
        return n;
    }
    OverlayHost* host = nullptr;
};

TEST(LoadingOverlay, the_first_frame_shows_it_asks_for_the_banner_and_zeroes_the_bar) {
    OverlayWorld w;
    w.start();  // manager initialised: its first frame ran with the host's
    EXPECT_TRUE(w.world().find("loading_root")->active_self());
    EXPECT_TRUE(w.host->overlay.isOk);
    const eng::Vec2 size = w.world().find("loading_bar")->sprite()->draw_size();
    EXPECT_LT(size.x, 0.1f);
    EXPECT_FLOAT_EQ(size.y, 0.28f);
    EXPECT_TRUE(w.sdk->banner_visible());
}

TEST(LoadingOverlay, the_interstitial_is_asked_once_in_the_first_frame_at_point_eight) {
    OverlayWorld w;
    w.start();
    float before = w.width();
    int asked_at_frame = -1;
    for (int frame = 0; frame < 400 && w.host->overlay.isOk; ++frame) {
        w.step();
        // Close each advert at once, so that a second request would show the next one.
        if (w.sdk->showing_kind()) {
            if (asked_at_frame < 0) {
                asked_at_frame = frame;
                EXPECT_GE(w.width(), 0.8f);
                EXPECT_LT(before, 0.8f);
            }
            w.sdk->close_full_screen();
        }
        before = w.width();
    }
    w.driver.run_for(3);
    EXPECT_GE(asked_at_frame, 0);
    EXPECT_EQ(w.interstitials_shown(), 1);
    EXPECT_TRUE(w.host->overlay.adCalled);
}

TEST(LoadingOverlay, in_the_advert_frame_the_end_test_is_skipped_even_past_the_full_width) {
    OverlayWorld w;
    w.start();
    w.world().frame(4.0f);  // one long frame: 0 to past 1.8 at once
    EXPECT_GT(w.width(), 1.8f);
    EXPECT_TRUE(w.host->overlay.adCalled);
    EXPECT_TRUE(w.host->overlay.isOk);
    EXPECT_TRUE(w.host->closed_in.empty());
    const float width = w.width();
    w.step();
    EXPECT_EQ(w.host->closed_in.size(), 1u);
    EXPECT_FALSE(w.host->overlay.isOk);
    EXPECT_EQ(w.width(), width);  // no growth past 1.8
}

// Both thresholds on their edge, in a frame of 0 s that grows nothing: the advert is asked
// at 0.8 or more, the overlay ends only past 1.8.
TEST(LoadingOverlay, the_advert_is_asked_at_point_eight_and_the_end_comes_only_past_one_point_eight) {
    struct Case {
        float width;
        bool ad_called_before;
        bool asks_advert, ends;
    };
    const Case cases[] = {
        {std::nextafter(0.8f, 0.0f), false, false, false},
        {0.8f, false, true, false},
        {1.8f, true, false, false},
        {std::nextafter(1.8f, 2.0f), true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        OverlayWorld w;
        w.start();
        w.host->overlay.adCalled = c.ad_called_before;
        w.world().find("loading_bar")->sprite()->size = eng::Vec2{c.width, 0.28f};
        const int shown = w.interstitials_shown();
        w.world().frame(0);
        EXPECT_EQ(w.host->overlay.adCalled, c.ad_called_before || c.asks_advert);
        EXPECT_EQ(w.interstitials_shown() - shown, c.asks_advert ? 1 : 0);
        EXPECT_EQ(w.host->overlay.isOk, !c.ends);
    }
}

TEST(LoadingOverlay, it_ends_in_the_first_later_frame_past_the_full_width) {
    OverlayWorld w;
    w.start();
    std::uint64_t first_past = 0;
    for (int i = 0; i < 400 && w.host->closed_in.empty(); ++i) {
        w.step();
        if (!first_past && w.width() > 1.8f) first_past = w.world().frame_count();
    }
    ASSERT_EQ(w.host->closed_in.size(), 1u);
    EXPECT_EQ(w.host->closed_in[0], first_past);
    EXPECT_TRUE(w.host->obj_active_while_closing);  // closing steps run before it is hidden
    EXPECT_FALSE(w.world().find("loading_root")->active_self());
    EXPECT_FALSE(w.sdk->banner_visible());  // this host's closing step hid it
    EXPECT_LE(w.width(), 1.8f + w.world().delta_time() * 0.5f + 1e-5f);  // grows 0.5 a second
    EXPECT_EQ(w.lines_with("in else"), 1);
    EXPECT_NEAR(static_cast<double>(first_past) / 60.0, 3.6, 0.15);  // about 3.6 s of frame time
}

TEST(LoadingOverlay, the_picture_follows_reachability_from_the_next_frame) {
    OverlayWorld w;
    w.start();
    EXPECT_EQ(w.picture(), "online");
    // The states alternate, so every step has to change the picture: offline, online, offline,
    // online. Mobile data and a local network both count as online.
    const eng::Reachability states[] = {eng::Reachability::not_reachable, eng::Reachability::carrier_data,
                                        eng::Reachability::not_reachable, eng::Reachability::local_network};
    for (eng::Reachability r : states) {
        const std::string before = w.picture();
        w.driver.platform().reachability = r;
        // Setting the value does nothing by itself; the overlay reads it in its next frame.
        EXPECT_EQ(w.picture(), before);
        w.step();
        EXPECT_EQ(w.picture(), r == eng::Reachability::not_reachable ? "offline" : "online");
    }
}

TEST(LoadingOverlay, nothing_restarts_it_once_it_has_ended) {
    OverlayWorld w;
    w.start();
    // Five seconds is safely past the end at about 3.6.
    w.driver.run_for(5);
    ASSERT_EQ(w.host->closed_in.size(), 1u);
    const float width = w.width();
    // While the overlay ran, this would have swapped the picture, so it is a fair test that
    // nothing runs any more.
    w.driver.platform().reachability = eng::Reachability::not_reachable;
    w.driver.run_for(10);
    EXPECT_EQ(w.host->closed_in.size(), 1u);
    EXPECT_FALSE(w.host->overlay.isOk);
    EXPECT_FALSE(w.world().find("loading_root")->active_self());
    EXPECT_EQ(w.width(), width);
    EXPECT_EQ(w.picture(), "online");  // the picture is no longer updated
    EXPECT_EQ(w.interstitials_shown(), 1);
}

TEST(LoadingOverlay, without_an_ads_manager_the_bar_runs_the_same) {
    OverlayWorld w(false);
    w.step(2);
    ASSERT_EQ(ads_manager(), nullptr);
    w.driver.run_for(5);
    EXPECT_EQ(w.host->closed_in.size(), 1u);
    // Set although nobody could show an advert: it marks that the bar has passed that point. The
    // run can't depend on an advert having been shown, or it would never end here.
    EXPECT_TRUE(w.host->overlay.adCalled);
    EXPECT_FALSE(w.world().find("loading_root")->active_self());
}

}  // namespace
