// What the game may ask of the device besides drawing and sound. Each shell fills in the
// hooks it can serve; the rest are recorded so tests (and the next shell) can see them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class Reachability { not_reachable, carrier_data, local_network };

struct PlatformServices {
    // Network reachability: desktop looks for a default route, web asks the browser,
    // tests set `reachability` directly.
    std::function<Reachability()> reachability_probe;
    Reachability reachability = Reachability::local_network;
    Reachability network() const { return reachability_probe ? reachability_probe() : reachability; }

    // How a store's page opens here: a device opens the store app by its own scheme; the
    // desktop and the browser cannot, and open the store's web page instead. The addresses
    // are the game's (state/store_page.h).
    enum class StoreLinks { app_scheme, web_page };
    StoreLinks store_links = StoreLinks::web_page;

    // Opens an external link without a shell; false when nothing could open it.
    std::function<bool(const std::string&)> open_link_hook;
    std::vector<std::string> opened_links;
    bool open_link(const std::string& url) {
        opened_links.push_back(url);
        return open_link_hook ? open_link_hook(url) : false;
    }

    // Whether every file a scene reads is here. The browser fetches most of the content while
    // the game plays; a scene load waits (the page shows its loading screen) until it is.
    std::function<bool(int scene)> scene_content_ready;
    bool content_ready(int scene) const { return !scene_content_ready || scene_content_ready(scene); }

    bool cursor_visible = true;

    // The device's languages, most wanted first, as it names them: the locale that decides
    // messages on the desktop ("de_DE.UTF-8"), the browser's languages on the web ("fr-CA").
    // Empty: the device says nothing (tests, headless drivers), and the game speaks English.
    std::vector<std::string> languages;

    bool quit_requested = false;
    void quit() { quit_requested = true; }

    // Screen settings: applied where the target can, recorded always.
    bool full_screen = true;
    bool landscape = true;
    bool never_sleep = false;
    bool multi_touch = false;
    std::function<void(bool)> full_screen_hook;
    void set_full_screen(bool on) {
        full_screen = on;
        if (full_screen_hook) full_screen_hook(on);
    }
};

}  // namespace eng
