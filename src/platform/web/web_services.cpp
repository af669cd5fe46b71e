// The browser's platform services: links, network, the page's address, sound unlocking, and
// whether a scene's content has arrived.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/web/web.h"

namespace eng {

namespace {

EM_JS(void, js_open_link, (const char* url), {
    // "noopener": the game's page stays out of reach of the opened one. Popup blockers make
    // window.open return null without telling why, and noopener returns null anyway.
    window.open(UTF8ToString(url), "_blank", "noopener");
});

EM_JS(int, js_online, (), { return navigator.onLine ? 1 : 0; });

EM_JS(char*, js_query_string, (), {
    var s = window.location.search || "";
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// Emscripten's OpenAL keeps its AudioContexts in AL.contexts. Its own unlock listens for the
// first touchstart only, which mobile browsers do not count as a gesture (touchend they do).
EM_JS(int, js_resume_audio, (), {
    if (typeof AL === "undefined" || !AL.contexts) return 1;
    var all = 1;
    for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (!c || !c.audioCtx || c.audioCtx.state === "running" || c.audioCtx.state === "closed") continue;
        all = 0;
        try { c.audioCtx.resume(); } catch (e) {}
    }
    return all;
});

EM_JS(char*, js_audio_state, (), {
    var s = "none";
    if (typeof AL !== "undefined" && AL.contexts) {
        for (var id in AL.contexts) {
            var c = AL.contexts[id];
            if (c && c.audioCtx) { s = c.audioCtx.state; break; }
        }
    }
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// The page fetches the content while the game plays and knows which files each scene reads
// (index.html); it also shows its loading screen while a scene waits.
EM_JS(int, js_scene_ready, (int scene), {
    return Module["toytrainSceneReady"] ? (Module["toytrainSceneReady"](scene) ? 1 : 0) : 1;
});

// The browser's languages, most wanted first, one per line.
EM_JS(char*, js_languages, (), {
    var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    var s = Array.prototype.join.call(list, "\n");
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

std::string take(char* p) {
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool open_link_web(const std::string& url) {
    if (!starts_with(url, "https://") && !starts_with(url, "http://") && !starts_with(url, "mailto:")) return false;
    js_open_link(url.c_str());
    return true;
}

void use_web_services(PlatformServices& services) {
    services.reachability_probe = [] { return network_web(); };
    services.open_link_hook = [](const std::string& url) { return open_link_web(url); };
    services.store_links = PlatformServices::StoreLinks::web_page;
    services.scene_content_ready = [](int scene) { return js_scene_ready(scene) != 0; };
    // Split by hand: a string stream would bring the C++ locale and stream library into the
    // download for this one line (about 70 kB of wasm).
    const std::string languages = take(js_languages());
    for (std::size_t at = 0; at < languages.size();) {
        const std::size_t end = std::min(languages.find('\n', at), languages.size());
        if (end > at) services.languages.push_back(languages.substr(at, end - at));
        at = end + 1;
    }
}

Reachability network_web() { return js_online() ? Reachability::local_network : Reachability::not_reachable; }

std::string page_query_string() { return take(js_query_string()); }

bool resume_web_audio() { return js_resume_audio() != 0; }

std::string web_audio_state() { return take(js_audio_state()); }

}  // namespace eng
