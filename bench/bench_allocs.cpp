// Heap allocations per frame across an autoplay run of the whole game, with the renderer:
// every frame that is not a scene load must allocate nothing.
//
//     build/release/bench/bench_allocs [SECONDS] [SCENE]
//
// Prints "frames=N load_frames=N allocating_frames=N allocations=N" (loads excluded). With
// TOYTRAIN_ALLOC_TRACE=N set, the first N allocations outside loads print a backtrace.
#include <GLES2/gl2.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "bench_game.h"

namespace {
std::atomic<std::uint64_t> g_allocations{0};
bool g_counting = false;
int g_trace_left = 0;
long g_frame = 0;

void* counted_alloc(std::size_t size) {
    if (g_counting) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        if (g_trace_left > 0) {
            --g_trace_left;
            g_counting = false;  // backtrace_symbols_fd may allocate
            void* frames[24];
            const int n = backtrace(frames, 24);
            std::fprintf(stderr, "--- allocation of %zu bytes in frame %ld\n", size, g_frame);
            backtrace_symbols_fd(frames, n, STDERR_FILENO);
            g_counting = true;
        }
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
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
    const double seconds = argc > 1 ? std::atof(argv[1]) : 300;
    bench::OffscreenGl gl;
    std::string error;
    if (!gl.open(error)) {
        std::fprintf(stderr, "bench_allocs: %s\n", error.c_str());
        return 1;
    }
    eng::GlRenderer& renderer = gl.renderer();
    game::AppOptions options;
    if (argc > 2) options.start_scene = std::atoi(argv[2]);
    options.colour = game::Colour::green;
    options.seed = 3;
    options.autoplay = true;
    bench::Game game(options, renderer);
    game::App& app = game.app();
    if (const char* t = std::getenv("TOYTRAIN_ALLOC_TRACE")) g_trace_left = std::atoi(t);

    eng::DrawList list;
    long frames = 0, load_frames = 0, allocating = 0;
    std::uint64_t outside_loads = 0;
    for (int f = 0; f < static_cast<int>(seconds * 60) && !app.finished(); ++f) {
        const auto loads_before = app.world().load_requests().size();
        const bool loading = app.world().pending_load().has_value();
        const std::uint64_t before = g_allocations.load();
        g_counting = !loading && f > 0;
        g_frame = f;
        app.frame(bench::kStep, bench::kWidth, bench::kHeight, list);
        renderer.draw(list, bench::kWidth, bench::kHeight);
        g_counting = false;
        glFinish();
        ++frames;
        // A frame that applies a load, or asks for one, builds scenes: allowed to allocate.
        if (loading || f == 0 || app.world().load_requests().size() != loads_before) {
            ++load_frames;
            if (g_trace_left > 0) std::fprintf(stderr, "--- frame %d loads: its allocations do not count\n", f);
            continue;
        }
        const std::uint64_t n = g_allocations.load() - before;
        if (n) ++allocating, outside_loads += n;
    }
    std::printf("frames=%ld load_frames=%ld allocating_frames=%ld allocations=%llu\n", frames, load_frames, allocating,
                static_cast<unsigned long long>(outside_loads));
    return 0;
}
