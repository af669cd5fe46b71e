#include "platform/web/web_probe.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <vector>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/components.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "platform/web/web.h"

namespace eng {

namespace {

constexpr long long kKeptLines = 2000;  // enough for a whole level; older lines drop off
constexpr std::size_t kLineRoom = 160;   // longer than almost every line the game logs

struct Probe {
    World* world = nullptr;
    // A ring of kKeptLines, made with room in each: a line logged in play allocates nothing.
    std::vector<LogLine> ring;
    long long next_line = 0;  // sequence number of the next line; line n is ring[n % kKeptLines]
    long long first_line() const { return std::max(0LL, next_line - kKeptLines); }
    std::string answer;  // the last JSON handed out; valid until the next call
};

Probe probe;

// The text is stored in the probe because the returned pointer must stay valid after this function
// and its JSON value are gone.
const char* answer(const nlohmann::json& j) {
    probe.answer = j.dump();
    return probe.answer.c_str();
}

const char* level_name(LogLevel level) {
    switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::error: return "error";
    }
    // Reached only by a value outside the cases above, so the page still gets a usable name.
    return "info";
}

}  // namespace

void set_web_probe_world(World& world) { probe.world = &world; }

void capture_web_log() {
    // Keep the browser console and add a bounded copy the page can read back.
    probe.ring.resize(static_cast<std::size_t>(kKeptLines));
    for (LogLine& l : probe.ring) l.text.reserve(kLineRoom);
    log().set_console([console = Log::stderr_sink()](LogLevel level, std::string_view text) {
        console(level, text);
        LogLine& l = probe.ring[static_cast<std::size_t>(probe.next_line++ % kKeptLines)];
        l.level = level;
        l.text.assign(text);
    });
}

}  // namespace eng

using eng::probe;

// {"found": false} for a name no live object has.
extern "C" EMSCRIPTEN_KEEPALIVE const char* toytrain_query(const char* name) {
    nlohmann::json j;
    const eng::Object* o = probe.world && name ? probe.world->find(name) : nullptr;
    j["found"] = o != nullptr;
    // A miss returns the found key alone, so the page must check it before reading others.
    if (!o) return eng::answer(j);
    const eng::Vec3 p = o->position();
    const eng::Vec2 px = probe.world->world_to_screen(p.xy());
    const float css = eng::web_status().css_per_px;
    j["name"] = o->name();
    j["tag"] = o->tag;
    j["active"] = o->active_in_hierarchy();
    j["parent"] = o->parent() ? nlohmann::json(o->parent()->name()) : nlohmann::json(nullptr);
    j["children"] = o->child_count();
    j["world"] = {p.x, p.y, p.z};
    j["rotation"] = o->rotation();
    j["px"] = {px.x, px.y};
    // A canvas 400 CSS pixels wide with 800 backing pixels has a factor of 0.5, so x = 300 here
    // becomes 150.
    j["css"] = {px.x * css, px.y * css};
    int live = 0;
    for (const auto& b : o->behaviours()) live += b->live() ? 1 : 0;
    j["behaviours"] = live;
    j["collider"] = o->collider() != nullptr;
    // Without a collider the tap_css key is absent, whereas button, sprite and text are present as
    // null when the object has none.
    if (const eng::BoxCollider* c = o->collider()) {
        // Where a finger taps it: the middle of its box, which may sit off the object's origin.
        const eng::Vec2 tap = probe.world->world_to_screen(o->to_world(c->offset));
        j["tap_css"] = {tap.x * css, tap.y * css};
    }
    j["button"] = o->button() ? nlohmann::json({{"enabled", o->button()->enabled}}) : nlohmann::json(nullptr);
    if (const eng::SpriteRenderer* s = o->sprite()) {
        j["sprite"] = {{"frame", std::string(s->frame_name())},
                       {"alpha", s->tint.a},
                       {"visible", s->visible},
                       {"order", s->order}};
    } else {
        j["sprite"] = nullptr;
    }
    j["text"] = o->text() ? nlohmann::json(o->text()->value) : nlohmann::json(nullptr);
    return eng::answer(j);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* toytrain_state() {
    const eng::WebStatus s = eng::web_status();
    nlohmann::json j;
    j["running"] = s.running;
    j["visible"] = s.visible;
    j["frames"] = s.frames;
    j["presented"] = s.presented;
    j["shell_time"] = s.game_time;
    j["canvas"] = {s.width_px, s.height_px};
    j["css"] = {s.css_width, s.css_height};
    j["css_per_px"] = s.css_per_px;
    j["audio"] = eng::web_audio_state();
    if (probe.world) {
        j["scene"] = probe.world->scene_index();
        j["time"] = probe.world->time();
        j["screen"] = {probe.world->screen_size().x, probe.world->screen_size().y};
        j["pointer_held"] = probe.world->pointer_held();
        const eng::Reachability net = probe.world->platform().network();
        j["network"] = net == eng::Reachability::not_reachable ? "none"
                       : net == eng::Reachability::carrier_data ? "carrier" : "local";
    }
    return eng::answer(j);
}

// Lines with sequence number >= from: {"next": n, "lines": [{"level": "debug", "text": "1"}]}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* toytrain_log(double from) {
    nlohmann::json lines = nlohmann::json::array();
    const long long start = std::max(static_cast<long long>(from), probe.first_line());
    for (long long i = start; i < probe.next_line; ++i) {
        const eng::LogLine& l = probe.ring[static_cast<std::size_t>(i % eng::kKeptLines)];
        lines.push_back({{"level", eng::level_name(l.level)}, {"text", l.text}});
    }
    return eng::answer({{"next", probe.next_line}, {"lines", lines}});
}
