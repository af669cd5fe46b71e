// Heap allocations per frame across an autoplay run of the whole game, with the renderer:
// every frame that is not a scene load must allocate nothing.
//
//     build/release/bench/bench_allocs [SECONDS] [SCENE]
//
// Prints "frames=N load_frames=N allocating_frames=N allocations=N" (loads excluded). With
// TOYTRAIN_ALLOC_TRACE=N set, the first N allocations outside loads print a backtrace.
#include <SDL.h>
#include <GLES2/gl2.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "game/app.h"
#include "platform/render/gl_renderer.h"

namespace {
std::atomic<std::uint64_t> g_allocations{0};
bool g_counting = false;
int g_trace_left = 0;

void* counted_alloc(std::size_t size) {
    if (g_counting) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        if (g_trace_left > 0) {
            --g_trace_left;
            g_counting = false;  // backtrace_symbols_fd may allocate
            void* frames[24];
            const int n = backtrace(frames, 24);
            std::fprintf(stderr, "--- allocation of %zu bytes\n", size);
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
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_Window* window = SDL_CreateWindow("allocs", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) return 1;
    eng::GlRenderer renderer;
    std::string error;
    if (!renderer.init(error)) return 1;
    eng::ClipLibrary clips;
    clips.load_manifest(eng::Assets::default_content_dir() + "/sounds", error);
    eng::SilentAudio audio(clips);
    eng::MemorySettings settings;
    eng::PlatformServices platform;
    game::AppOptions options;
    if (argc > 2) options.start_scene = std::atoi(argv[2]);
    options.colour = game::Colour::green;
    options.seed = 3;
    options.autoplay = true;
    game::App app(options, {&settings, &audio, &platform}, clips);
    app.on_renderer_ready(renderer);
    if (const char* t = std::getenv("TOYTRAIN_ALLOC_TRACE")) g_trace_left = std::atoi(t);

    eng::DrawList list;
    long frames = 0, load_frames = 0, allocating = 0;
    std::uint64_t outside_loads = 0;
    for (int f = 0; f < static_cast<int>(seconds * 60) && !app.finished(); ++f) {
        const auto loads_before = app.world().load_requests().size();
        const bool loading = app.world().pending_load().has_value();
        const std::uint64_t before = g_allocations.load();
        g_counting = !loading && f > 0;
        app.frame(1.0f / 60, 1280, 720, list);
        renderer.draw(list, 1280, 720);
        g_counting = false;
        glFinish();
        ++frames;
        // A frame that applies a load, or asks for one, builds scenes: allowed to allocate.
        if (loading || f == 0 || app.world().load_requests().size() != loads_before) {
            ++load_frames;
            continue;
        }
        const std::uint64_t n = g_allocations.load() - before;
        if (n) ++allocating, outside_loads += n;
    }
    std::printf("frames=%ld load_frames=%ld allocating_frames=%ld allocations=%llu\n", frames, load_frames, allocating,
                static_cast<unsigned long long>(outside_loads));
    renderer.release();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
