// One frame of the engine fix level: game update, draw list and GL render on the offscreen
// driver (llvmpipe), with glFinish so the GPU work is inside the measurement.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <GLES2/gl2.h>

#include <cstdlib>

#include "game/app.h"
#include "platform/render/gl_renderer.h"
#include "state/game_manager.h"

namespace {

struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool open() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return false;
        gl = SDL_GL_CreateContext(window);
        return gl != nullptr;
    }
    ~Context() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

void BM_engine_fix_frame(benchmark::State& state) {
    Context ctx;
    if (!ctx.open()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    eng::GlRenderer renderer;
    std::string error;
    if (!renderer.init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    eng::ClipLibrary clips;
    clips.load_manifest(eng::Assets::default_content_dir() + "/sounds", error);
    eng::SilentAudio audio(clips);
    eng::MemorySettings settings;
    eng::PlatformServices platform;
    game::AppOptions options;
    options.start_scene = 8;
    options.colour = game::Colour::red;
    options.seed = 3;
    game::App app(options, {&settings, &audio, &platform}, clips);
    app.on_renderer_ready(renderer);
    eng::DrawList list;
    // Into the level: the gears turn and the first part slides in.
    for (int i = 0; i < 30; ++i) app.frame(1.0f / 60, 1280, 720, list);
    for (auto _ : state) {
        app.frame(1.0f / 60, 1280, 720, list);
        renderer.draw(list, 1280, 720);
        glFinish();
    }
    state.counters["draw_calls"] = renderer.last_draw_calls();
    state.counters["quads"] = static_cast<double>(list.quads.size());
    renderer.release();
}

}  // namespace

BENCHMARK(BM_engine_fix_frame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
