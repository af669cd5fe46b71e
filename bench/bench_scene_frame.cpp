// One frame of the engine fix level: game update, draw list and GL render on the offscreen
// driver (llvmpipe), with glFinish so the GPU work is inside the measurement.
#include <benchmark/benchmark.h>
#include <GLES2/gl2.h>

#include "bench_game.h"

namespace {

void BM_engine_fix_frame(benchmark::State& state) {
    bench::OffscreenGl gl;
    std::string error;
    if (!gl.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    game::AppOptions options;
    options.start_scene = 8;
    options.colour = Colour::red;
    options.seed = 3;
    bench::Game game(options, &gl.renderer());
    game::App& app = game.app();
    eng::DrawList list;
    // Into the level: the gears turn and the first part slides in.
    for (int i = 0; i < 30; ++i) app.frame(bench::kStep, bench::kWidth, bench::kHeight, list);
    for (auto _ : state) {
        app.frame(bench::kStep, bench::kWidth, bench::kHeight, list);
        gl.renderer().draw(list, bench::kWidth, bench::kHeight);
        glFinish();
    }
    state.counters["draw_calls"] = gl.renderer().last_draw_calls();
    state.counters["quads"] = static_cast<double>(list.quads.size());
}

}  // namespace

BENCHMARK(BM_engine_fix_frame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
