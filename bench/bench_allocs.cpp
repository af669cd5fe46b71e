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
#include "game/frame_allocations.h"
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

std::uint64_t allocations() { return g_allocations; }

// Each counted frame opens the game thread's count; each frame that allocated is named.
class Watch : public game::FrameAllocations::Observer {
public:
    void frame_started(long frame, int scene, bool counted) override {
        g_frame = frame, g_scene = scene;
        g_trace_left = g_trace_per_frame;
        others_before_ = g_other_threads.load();
        t_game_thread = true;
        g_frame_running = counted;
    }
    void frame_ended(long frame, int scene, bool loaded, std::uint64_t n) override {
        g_frame_running = false;
        if (loaded) {
            if (g_trace_left < g_trace_per_frame) std::fprintf(stderr, "--- frame %ld loads: its allocations do not count\n", frame);
            return;
        }
        other_threads += g_other_threads.load() - others_before_;
        if (n) std::fprintf(stderr, "frame %ld scene %d: %llu allocations\n", frame, scene, static_cast<unsigned long long>(n));
    }
    std::uint64_t other_threads = 0;

private:
    std::uint64_t others_before_ = 0;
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

    Watch watch;
    game::FrameAllocations counted(game.app(), allocations, &watch);
    eng::DesktopOptions shell;
    shell.headless = true;  // the offscreen driver's hidden window, fixed 1/60 s steps
    shell.seconds_limit = seconds;
    shell.width = bench::kWidth, shell.height = bench::kHeight;
    const int status = eng::run_desktop(counted, shell);
    g_frame_running = false;  // the frame still running when the loop ended is not counted
    if (status != 0) return 1;
    const game::FrameAllocations::Totals& t = counted.totals();
    std::printf("frames=%ld load_frames=%ld allocating_frames=%ld allocations=%llu other_threads=%llu\n", t.frames,
                t.load_frames, t.allocating_frames, static_cast<unsigned long long>(t.allocations),
                static_cast<unsigned long long>(watch.other_threads));
    return 0;
}
