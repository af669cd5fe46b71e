// The browser shell: a WebGL 1 canvas that fills the page, mouse and first finger as the one
// pointer, Escape as Back, the page's visibility as focus; plus the browser's platform services.
#pragma once

#include <string>

#include "platform/services/platform_services.h"
#include "platform/core/shell.h"

namespace eng {

struct WebOptions {
    std::string canvas = "#canvas";  // CSS selector of the canvas
    bool fixed_step = false;         // 1/60 s per animation frame instead of the real frame time
    double seconds_limit = 0;        // end the run after this much game time; 0 runs until quit
};

// Once per page: creates the WebGL context and starts the animation-frame loop, then returns.
// The page keeps running the loop after main() has returned, so `game` must live for good
// (never on main's stack). False, after logging why and telling the page, when there is no
// WebGL or the shell already runs.
bool start_web(ShellGame& game, const WebOptions& options);

// What the shell knows about the page, as of the last frame.
struct WebStatus {
    bool running = false;  // the loop runs (false before start and after the end)
    bool visible = true;
    long long frames = 0;
    long long presented = 0;          // frames drawn: a still picture is drawn once
    double game_time = 0;             // seconds handed to the game so far
    int width_px = 0, height_px = 0;  // canvas backing store
    double css_width = 0, css_height = 0;
    float css_per_px = 1;             // 1 / devicePixelRatio, as the canvas was last sized
    bool audio_running = false;       // a gesture has resumed the page's sound
};
WebStatus web_status();

// window.open(url, "_blank", "noopener") for http, https and mailto links.
bool open_link_web(const std::string& url);
// The browser's platform services: navigator.onLine, links through window.open and the
// store's web page for store links (a page cannot open a store app's own scheme).
void use_web_services(PlatformServices& services);
// navigator.onLine: the browser's word on whether any network is there.
Reachability network_web();
// The page's query string, "?a=1&b=2" (empty when there is none).
std::string page_query_string();
// Resumes the page's suspended AudioContexts; browsers only allow it inside a user gesture.
// Returns true once every context runs (or there is none).
bool resume_web_audio();
// "running", "suspended", "closed" or "none": the state of the page's first AudioContext.
std::string web_audio_state();

}  // namespace eng
