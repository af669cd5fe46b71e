/*
 * Fills a loading bar by frame time, asks for an interstitial on the way and tells the host when
 * the bar is full. The bar sprite's width is itself the progress, so reset_bar must run before the
 * first advance(), and anything else that resizes the bar moves the progress.
 */
#include "ads/loading_overlay.h"

#include "ads/mob_ads_network.h"
#include "platform/core/components.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

void LoadingOverlay::open() {
    show_root();
    start();
    show_banner();
    reset_bar();
}

void LoadingOverlay::show_root() { Obj->set_active(true); }

void LoadingOverlay::start() { isOk = true; }

void LoadingOverlay::show_banner() {
    if (MobAdsNetwork* ads = ads_manager()) ads->showBanner();
}

void LoadingOverlay::reset_bar() { bar->sprite()->size = eng::Vec2{0, kBarHeight}; }

float LoadingOverlay::bar_width() const { return bar->sprite()->draw_size().x; }

void LoadingOverlay::set_bar_width(float width) { bar->sprite()->size = eng::Vec2{width, kBarHeight}; }

void LoadingOverlay::hide_root() { Obj->set_active(false); }

bool LoadingOverlay::advance(eng::World& world) {
    if (!isOk) return false;

    const bool online = world.platform().network() != eng::Reachability::not_reachable;
    const eng::SpriteRef& picture = online ? loadingAdSprite : loadingSprite;
    eng::SpriteRenderer* shown = loading->sprite();
    shown->atlas = picture.atlas;
    shown->frame = picture.frame;

    // A frame of 0.1 s adds 0.05, so from 0 the advert's 0.8 is reached after about 1.6 s.
    if (bar_width() <= kFullWidth) set_bar_width(bar_width() + world.delta_time() * kGrowthPerSecond);

    if (bar_width() >= kAdvertWidth && !adCalled) {
        adCalled = true;
        if (MobAdsNetwork* ads = ads_manager()) ads->ShowInterstitial();
        // Leaving here puts the end off to a later frame: a single 4 s frame takes the bar from 0
        // to 2.0, asks for the advert now and closes on the next frame.
        return false;
    }

    if (bar_width() > kFullWidth) {
        eng::log().debug("in else");
        isOk = false;
        return true;
    }
    return false;
}
