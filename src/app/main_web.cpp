// toytrain in the browser: the page's canvas, WebGL, emscripten's OpenAL and localStorage.
// The query string stands in for the command line: ?scene=8&colour=red&seed=5&autoplay=1.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "game/app.h"
#include "game/command_line.h"
#include "game/frame_allocations.h"
#include "platform/audio/audio_openal.h"
#include "platform/base/log.h"
#include "platform/base/work_apart.h"
#include "platform/web/query.h"
#include "platform/web/web.h"
#include "platform/web/web_probe.h"

#include <emscripten/emscripten.h>

// Every C++ allocation of the page is counted, an increment each, so the build that ships is
// the one measured: Module.toytrainAllocations() says which frames in play allocated
// (bench/web_allocs.mjs). What the desktop does on a worker thread is counted apart
// (eng::WorkApart). The other forms of new and every delete end in these two.
//
// With window.toytrainAllocTrace = N set before the page starts (node bench/web_allocs.mjs
// --trace N), the first N allocations of each counted frame print the script's stack on the
// console, so an allocating frame names its call site.
namespace {
std::uint64_t g_allocations = 0, g_apart = 0;
int g_trace_per_frame = 0, g_trace_left = 0;
long g_frame = 0;
int g_scene = 0;
}  // namespace

EM_JS(int, toytrain_trace_per_frame, (), {
    return (typeof window !== "undefined" && window.toytrainAllocTrace) | 0;
});
// On the script's own heap: the C++ heap is what is being counted.
EM_JS(void, toytrain_trace_allocation, (unsigned size, long frame, int scene), {
    const limit = Error.stackTraceLimit;
    Error.stackTraceLimit = 60;
    const stack = new Error().stack;
    Error.stackTraceLimit = limit;
    console.log("--- allocation of " + size + " bytes in frame " + frame + " (scene " + scene + ")\n" + stack);
});

void* operator new(std::size_t size) {
    if (eng::WorkApart::active()) {
        ++g_apart;
    } else {
        ++g_allocations;
        if (g_trace_left > 0) --g_trace_left, toytrain_trace_allocation(static_cast<unsigned>(size), g_frame, g_scene);
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }

namespace {

std::uint64_t allocations() { return g_allocations; }

// The last allocating frames of the run, for the answer to name.
struct AllocatingFrames : game::FrameAllocations::Observer {
    struct Seen {
        long frame;
        int scene;
        std::uint64_t allocations;
    };
    static constexpr int kKept = 16;
    Seen seen[kKept] = {};
    int count = 0;  // ever seen; the last kKept are kept
    void frame_started(long frame, int scene, bool counted) override {
        g_frame = frame, g_scene = scene;
        g_trace_left = counted ? g_trace_per_frame : 0;
    }
    void frame_ended(long frame, int scene, bool loaded, std::uint64_t n) override {
        if (loaded && g_trace_left < g_trace_per_frame && n) std::printf("--- frame %ld loads: its allocations do not count\n", frame);
        g_trace_left = 0;
        if (!loaded && n) seen[count++ % kKept] = {frame, scene, n};
    }
};

AllocatingFrames g_allocating;
game::FrameAllocations* g_counted = nullptr;

// The page's flags; a parameter that does not parse is logged and left out.
game::CommandLine command_line_from_page() {
    const auto accepts = [](const std::vector<std::string>& args, std::string& error) {
        return game::parse_command_line(args, error).has_value();
    };
    // No window of its own (the page sizes the canvas), no file system to write to, nobody
    // reading the usage text.
    const std::vector<std::string> unavailable = {"headless", "screenshot", "size", "help", "h"};
    const eng::QueryFlags flags = eng::query_to_flags(eng::parse_query(eng::page_query_string()), accepts, unavailable);
    for (const std::string& r : flags.rejected) eng::log().error("page address: " + r + " (ignored)");
    std::string error;
    if (auto cl = game::parse_command_line(flags.args, error)) return *cl;
    eng::log().error("page address: " + error + " (all parameters ignored)");
    return {};
}

}  // namespace

int main() {
    eng::capture_web_log();
    const game::CommandLine cl = command_line_from_page();

    // What the page runs on. Made once and never freed: the animation-frame loop outlives main().
    auto* g = new game::ShellGame;
    std::string error;
    // The page fetches most sound packs while the game plays (index.html).
    if (!g->clips.load_manifest(eng::Assets::default_content_dir() + "/sounds", error, eng::ClipLibrary::Files::may_follow))
        eng::log().error(error);
    auto openal = std::make_unique<eng::OpenALAudio>();
    if (openal->open(g->clips, error)) {
        g->audio = std::move(openal);
    } else {
        eng::log().info("audio: " + error + "; running silent");
        g->audio = std::make_unique<eng::SilentAudio>(g->clips);
    }
    g->settings = std::make_unique<eng::WebSettings>("toytrain", game::settings_rules());
    eng::use_web_services(g->platform);

    g->app = std::make_unique<game::App>(cl.app, game::AppServices{g->settings.get(), g->audio.get(), &g->platform},
                                         g->clips);
    eng::set_web_probe_world(g->app->world());

    g_trace_per_frame = toytrain_trace_per_frame();
    g_counted = new game::FrameAllocations(*g->app, allocations, &g_allocating);

    eng::WebOptions shell;
    shell.fixed_step = cl.fixed_step;
    shell.seconds_limit = cl.seconds;
    return eng::start_web(*g_counted, shell) ? 0 : 1;
}

// {"frames": n, "load_frames": n, "allocating_frames": n, "allocations": n, "apart": n, "last":
// [[frame, scene, allocations], ...]}: the frames ended so far; apart: every allocation of the
// work the desktop does on a worker (eng::WorkApart), loads or not. Written into a buffer of its own, so
// asking allocates nothing (a question asked between frames falls in the next one).
extern "C" EMSCRIPTEN_KEEPALIVE const char* toytrain_allocations() {
    static char answer[1024];
    const game::FrameAllocations::Totals t = g_counted ? g_counted->totals() : game::FrameAllocations::Totals{};
    int n = std::snprintf(answer, sizeof answer, "{\"frames\":%ld,\"load_frames\":%ld,\"allocating_frames\":%ld,\"allocations\":%llu,\"apart\":%llu,\"last\":[",
                          t.frames, t.load_frames, t.allocating_frames, static_cast<unsigned long long>(t.allocations),
                          static_cast<unsigned long long>(g_apart));
    const int kept = std::min(g_allocating.count, AllocatingFrames::kKept);
    for (int i = 0; i < kept; ++i) {
        const AllocatingFrames::Seen& s = g_allocating.seen[(g_allocating.count - kept + i) % AllocatingFrames::kKept];
        n += std::snprintf(answer + n, sizeof answer - static_cast<std::size_t>(n), "%s[%ld,%d,%llu]", i ? "," : "", s.frame,
                           s.scene, static_cast<unsigned long long>(s.allocations));
    }
    std::snprintf(answer + n, sizeof answer - static_cast<std::size_t>(n), "]}");
    return answer;
}
