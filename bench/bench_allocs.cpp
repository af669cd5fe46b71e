// Heap allocations per frame across an autoplay run of the whole game as toytrain --headless
// runs it: the desktop shell's own loop (events, the renderer, the swap) around the desktop
// game on its shipped services (bench_game.h). Every frame that is not a scene load must
// allocate nothing. A frame is counted from the start of one game frame to the start of the
// next, so what the shell does between them (drawing, swapping, reading events) is in it.
//
//     build/release/bench/bench_allocs [SECONDS] [--seed N] [--colour NAME] [--scene N] [--store file|memory]
//                                      [--ads fill|nofill|fail|slow|offline]
//
// Prints "frames=N load_frames=N allocating_frames=N allocations=N other_threads=N". The
// first four are the game thread's (loads excluded): a frame is what that thread does. The
// page-decoding worker reads ahead while frames run; what it allocates meanwhile is shown
// apart as other_threads, so it neither hides in nor inflates the frame figures. Each frame
// that allocates is named on stderr with its scene ("frame 240 scene 0: 3 allocations").
//
// The store is the desktop game's by default: a settings file, in a folder of this run's own
// that starts empty (a first start, when every key is new) and is removed at the end;
// --store memory keeps it in memory instead.
//
// With TOYTRAIN_ALLOC_TRACE=N set, the first N allocations of each frame print a backtrace
// (a frame found to be a load afterwards says so), one line per call with its file offset, so
// inlined callers can be named afterwards:
//     TOYTRAIN_ALLOC_TRACE=50 bench_allocs 120 2>trace.txt
//     grep -o '0x[0-9a-f]*]' trace.txt | tr -d ] | addr2line -Cfipe build/release/bench/bench_allocs
// (a build with -g names more; any build gives the function names of the lines themselves).
#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <unistd.h>

#include "bench_game.h"
#include "platform/desktop/desktop.h"
#include "platform/simulated/ads_simulated.h"

namespace {
// Only the game thread ever sets its own flag; every other thread's stays false.
thread_local bool t_game_thread = false;
std::atomic<bool> g_frame_running{false};  // a counted frame is running on the game thread
std::uint64_t g_allocations = 0;  // the game thread's, while a frame runs
std::atomic<std::uint64_t> g_other_threads{0};  // any other thread's, while a frame runs
int g_trace_per_frame = 0, g_trace_left = 0;
long g_frame = 0;
int g_scene = 0;

void trace(std::size_t size) {
    t_game_thread = false;  // what the trace does allocates too
    void* calls[24];
    const int n = backtrace(calls, 24);
    std::fprintf(stderr, "--- allocation of %zu bytes in frame %ld (scene %d)\n", size, g_frame, g_scene);
    for (int i = 1; i < n; ++i) {
        Dl_info info{};
        if (!dladdr(calls[i], &info) || !info.dli_fname) continue;
        const auto at = reinterpret_cast<std::uintptr_t>(calls[i]);
        const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        const auto sym = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
        // One before the return address: the call itself, not the line after it.
        std::fprintf(stderr, "  %s+0x%lx [%s 0x%lx]\n", info.dli_sname ? info.dli_sname : "?",
                     static_cast<unsigned long>(at - sym), std::strrchr(info.dli_fname, '/') ? std::strrchr(info.dli_fname, '/') + 1 : info.dli_fname,
                     static_cast<unsigned long>(at - base - 1));
    }
    t_game_thread = true;
}

void* counted_alloc(std::size_t size) {
    if (g_frame_running.load(std::memory_order_relaxed)) {
        if (!t_game_thread) {
            g_other_threads.fetch_add(1, std::memory_order_relaxed);
        } else {
            ++g_allocations;
            if (g_trace_left > 0) --g_trace_left, trace(size);
        }
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

int usage() {
    std::fprintf(stderr,
                 "usage: bench_allocs [SECONDS] [--seed N] [--colour yellow|red|black|green] [--scene N] [--store file|memory]\n"
                 "                    [--ads fill|nofill|fail|slow|offline]\n");
    return 2;
}

// The game as the shell sees it, counting between one frame's start and the next's.
class CountedGame : public eng::ShellGame {
public:
    explicit CountedGame(game::App& app) : app_(app) {}

    void on_pointer(const eng::PointerEvent& e) override { app_.on_pointer(e); }
    void on_back() override { app_.on_back(); }
    void on_focus(bool active) override { app_.on_focus(active); }
    bool frame_shown() const override { return app_.frame_shown(); }
    void on_renderer_ready(eng::GlRenderer& r) override { app_.on_renderer_ready(r); }

    bool frame(float dt, int w, int h, eng::DrawList& out) override {
        close_frame();
        const auto loads_before = app_.world().load_requests().size();
        loading_ = app_.world().pending_load().has_value() || frame_ == 0;
        g_frame = frame_;
        g_trace_left = g_trace_per_frame;
        g_scene = app_.world().scene_index();
        before_ = g_allocations, others_before_ = g_other_threads.load();
        t_game_thread = true;
        g_frame_running = !loading_;
        const bool go_on = app_.frame(dt, w, h, out);
        // A frame that applies a load, or asks for one, builds scenes: allowed to allocate.
        loading_ = loading_ || app_.world().load_requests().size() != loads_before;
        open_ = true;
        return go_on;
    }

    long frames = 0, load_frames = 0, allocating = 0;
    std::uint64_t outside_loads = 0, other_threads = 0;

private:
    void close_frame() {
        if (!open_) return;
        open_ = false;
        g_frame_running = false;
        ++frames, ++frame_;
        if (loading_) {
            ++load_frames;
            if (g_trace_left < g_trace_per_frame) std::fprintf(stderr, "--- frame %ld loads: its allocations do not count\n", frame_ - 1);
            return;
        }
        const std::uint64_t n = g_allocations - before_;
        if (n) {
            ++allocating, outside_loads += n;
            std::fprintf(stderr, "frame %ld scene %d: %llu allocations\n", frame_ - 1, g_scene, static_cast<unsigned long long>(n));
        }
        other_threads += g_other_threads.load() - others_before_;
    }

    game::App& app_;
    long frame_ = 0;
    bool open_ = false, loading_ = false;
    std::uint64_t before_ = 0, others_before_ = 0;
};
}  // namespace

void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    double seconds = 300;
    game::AppOptions options;
    options.colour = Colour::green;
    options.seed = 3;
    options.autoplay = true;
    bool file_store = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        char* end = nullptr;
        if (arg == "--seed" && has_value) {
            options.seed = std::strtoull(argv[++i], &end, 10);
        } else if (arg == "--scene" && has_value) {
            options.start_scene = static_cast<int>(std::strtol(argv[++i], &end, 10));
        } else if (arg == "--colour" && has_value) {
            options.colour = colour_from_name(argv[++i]);
            if (!options.colour) return usage();
            continue;
        } else if (arg == "--ads" && has_value) {
            const auto mode = eng::ads_mode_from_name(argv[++i]);
            if (!mode) return usage();
            options.ads = *mode;
            continue;
        } else if (arg == "--store" && has_value) {
            const std::string store = argv[++i];
            if (store != "file" && store != "memory") return usage();
            file_store = store == "file";
            continue;
        } else if (i == 1 && arg[0] != '-') {
            seconds = std::strtod(argv[i], &end);
        } else {
            return usage();
        }
        if (!end || *end || end == argv[i]) return usage();
    }

    // Removed at the end, also when the game wrote nothing into it.
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    } folder;
    if (file_store) {
        folder.path = std::filesystem::temp_directory_path() / ("bench_allocs." + std::to_string(::getpid()));
        std::error_code failed;
        if (!std::filesystem::create_directory(folder.path, failed)) {
            std::fprintf(stderr, "bench_allocs: cannot make %s: %s\n", folder.path.c_str(),
                         failed ? failed.message().c_str() : "it is there already");
            folder.path.clear();
            return 1;
        }
    }
    bench::Game game(options, nullptr, folder.path.string());
    if (const char* t = std::getenv("TOYTRAIN_ALLOC_TRACE")) g_trace_per_frame = std::atoi(t);

    CountedGame counted(game.app());
    eng::DesktopOptions shell;
    shell.headless = true;  // the offscreen driver's hidden window, fixed 1/60 s steps
    shell.seconds_limit = seconds;
    shell.width = bench::kWidth, shell.height = bench::kHeight;
    if (eng::run_desktop(counted, shell) != 0) return 1;
    std::printf("frames=%ld load_frames=%ld allocating_frames=%ld allocations=%llu other_threads=%llu\n", counted.frames,
                counted.load_frames, counted.allocating, static_cast<unsigned long long>(counted.outside_loads),
                static_cast<unsigned long long>(counted.other_threads));
    return 0;
}
