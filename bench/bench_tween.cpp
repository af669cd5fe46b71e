// 10,000 looping position tweens stepped once per frame: our tweens against tweeny doing the
// same easing and writing the same objects. Reports time per tween and heap allocations per
// frame (ours must be 0 once running).
//
//     build/bench/bench_tween --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/core/tween.h"
#include "platform/core/world.h"

// --- allocation counting: every operator new of this binary goes through here ---

namespace {
std::atomic<std::uint64_t> g_allocations{0};

void* counted_alloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* counted_alloc(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return counted_alloc(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return counted_alloc(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t align) { return counted_alloc(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return counted_alloc(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1 / 60.f;

// Durations spread over 0.4 .. 1.6 s so the tweens are at different phases every frame.
float duration_of(int i) { return 0.4f + 0.1f * static_cast<float>(i % 13); }
eng::Vec3 start_of(int i) { return {static_cast<float>(i % 100) * 0.1f, static_cast<float>(i / 100) * 0.1f, 0}; }

void report(benchmark::State& state, std::uint64_t allocations) {
    using benchmark::Counter;
    state.counters["tweens"] = kTweens;
    state.counters["per_tween"] =
        Counter(static_cast<double>(kTweens), Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["allocs_per_frame"] =
        Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTweens);
}

void BM_tweens_eng(benchmark::State& state) {
    eng::World world;
    eng::Tweens& tweens = world.tweens();
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        eng::Object& o = world.create("part" + std::to_string(i));
        o.set_position(start_of(i));
        tweens.move(o, {.x = start_of(i).x + 1.5f, .y = start_of(i).y - 0.5f})
            .time(duration_of(i))
            .ease(eng::Ease::easeInOutSine)
            .loop(eng::Loop::ping_pong);
    }
    for (int i = 0; i < 10; ++i) tweens.step(kFrame);  // every tween captured its start
    if (g_allocations.load() == 0) state.SkipWithError("allocation counting is not hooked up");

    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) tweens.step(kFrame);
    report(state, g_allocations.load() - before);
    if (tweens.active_count() != static_cast<std::size_t>(kTweens)) state.SkipWithError("tweens ended");
}

// The same work with tweeny: ping-pong by turning the tween round at either end, and the
// values written to the same kind of objects.
void BM_tweens_tweeny(benchmark::State& state) {
    eng::World world;
    std::vector<eng::Object*> objects;
    std::vector<tweeny::tween<float, float>> tweens;
    objects.reserve(kTweens);
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        eng::Object& o = world.create("part" + std::to_string(i));
        const eng::Vec3 p = start_of(i);
        o.set_position(p);
        objects.push_back(&o);
        tweens.push_back(tweeny::from(p.x, p.y)
                             .to(p.x + 1.5f, p.y - 0.5f)
                             .during(static_cast<int>(duration_of(i) * 1000))
                             .via(tweeny::easing::sinusoidalInOut));
    }
    const int frame_ms = static_cast<int>(kFrame * 1000);
    auto step_all = [&] {
        for (int i = 0; i < kTweens; ++i) {
            auto& t = tweens[static_cast<std::size_t>(i)];
            const auto v = t.step(frame_ms);
            if (t.progress() >= 1.0f) t.backward();
            else if (t.progress() <= 0.0f) t.forward();
            eng::Object& o = *objects[static_cast<std::size_t>(i)];
            o.set_position({std::get<0>(v), std::get<1>(v), o.position().z});
        }
    };
    for (int i = 0; i < 10; ++i) step_all();

    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) step_all();
    report(state, g_allocations.load() - before);
}

BENCHMARK(BM_tweens_eng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tweens_tweeny)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
