// 10,000 looping position tweens stepped once per frame: our tweens against tweeny doing the
// same easing and writing the same objects, and against a hand-written loop doing the same
// arithmetic and writes (the floor). Reports time per tween and heap allocations per frame
// (ours must be 0 once running).
//
//     build/release/bench/bench_tween --benchmark_counters_tabular=true
//     build/release/bench/bench_tween --count eng|tweeny|floor FRAMES
//
// --count sets the tweens up and steps them FRAMES times, nothing else: bench/run.sh runs it
// under callgrind at two frame counts, so the difference is the stepping alone.

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <tweeny/tweeny.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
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

// Each peer sets its 10,000 tweens up in its constructor; step() is one frame.
struct EngPeer {
    eng::World world;
    eng::Tweens& tweens = world.tweens();
    EngPeer() {
        tweens.reserve(kTweens);
        for (int i = 0; i < kTweens; ++i) {
            eng::Object& o = world.create("part" + std::to_string(i));
            o.set_position(start_of(i));
            tweens.move(o, {.x = start_of(i).x + 1.5f, .y = start_of(i).y - 0.5f})
                .time(duration_of(i))
                .ease(eng::Ease::easeInOutSine)
                .loop(eng::Loop::ping_pong);
        }
    }
    void step() { tweens.step(kFrame); }
    bool intact() const { return tweens.active_count() == static_cast<std::size_t>(kTweens); }
};

// The same work with tweeny: ping-pong by turning the tween round at either end, and the
// values written to the same kind of objects.
struct TweenyPeer {
    eng::World world;
    std::vector<eng::Object*> objects;
    std::vector<tweeny::tween<float, float>> tweens;
    static constexpr int kFrameMs = static_cast<int>(kFrame * 1000);
    TweenyPeer() {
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
    }
    void step() {
        for (int i = 0; i < kTweens; ++i) {
            auto& t = tweens[static_cast<std::size_t>(i)];
            const auto v = t.step(kFrameMs);
            if (t.progress() >= 1.0f) t.backward();
            else if (t.progress() <= 0.0f) t.forward();
            eng::Object& o = *objects[static_cast<std::size_t>(i)];
            o.set_position({std::get<0>(v), std::get<1>(v), o.position().z});
        }
    }
    bool intact() const { return true; }
};

// The floor: what any ping-pong position tween must do, written straight: advance the clock,
// fold it into one leg, ease, interpolate both axes, write the object.
struct FloorPeer {
    struct Item {
        eng::Object* object;
        float elapsed, duration;
        eng::Vec2 from, to;
    };
    eng::World world;
    std::vector<Item> items;
    FloorPeer() {
        items.reserve(kTweens);
        for (int i = 0; i < kTweens; ++i) {
            eng::Object& o = world.create("part" + std::to_string(i));
            const eng::Vec3 p = start_of(i);
            o.set_position(p);
            items.push_back({&o, 0, duration_of(i), {p.x, p.y}, {p.x + 1.5f, p.y - 0.5f}});
        }
    }
    void step() {
        for (Item& it : items) {
            it.elapsed += kFrame;
            const float period = 2 * it.duration;
            if (it.elapsed >= period) it.elapsed -= period;
            const float leg = it.elapsed <= it.duration ? it.elapsed : period - it.elapsed;
            const float t = leg / it.duration;
            const float e = -(std::cos(3.14159265f * t) - 1) * 0.5f;
            const eng::Vec3 p = it.object->position();
            it.object->set_position({it.from.x + (it.to.x - it.from.x) * e, it.from.y + (it.to.y - it.from.y) * e, p.z});
        }
    }
    bool intact() const { return true; }
};

template <class Peer>
void BM_tweens(benchmark::State& state) {
    Peer peer;
    for (int i = 0; i < 10; ++i) peer.step();  // every tween captured its start
    if (g_allocations.load() == 0) state.SkipWithError("allocation counting is not hooked up");
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) peer.step();
    report(state, g_allocations.load() - before);
    if (!peer.intact()) state.SkipWithError("tweens ended");
}

void BM_tweens_eng(benchmark::State& state) { BM_tweens<EngPeer>(state); }
void BM_tweens_tweeny(benchmark::State& state) { BM_tweens<TweenyPeer>(state); }
void BM_tweens_floor(benchmark::State& state) { BM_tweens<FloorPeer>(state); }

template <class Peer>
int count_steps(int frames) {
    Peer peer;
    for (int i = 0; i < frames; ++i) peer.step();
    return peer.intact() ? 0 : 1;
}

BENCHMARK(BM_tweens_eng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tweens_tweeny)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tweens_floor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0) {
        const int frames = std::atoi(argv[3]);
        const std::string peer = argv[2];
        if (frames >= 0 && peer == "eng") return count_steps<EngPeer>(frames);
        if (frames >= 0 && peer == "tweeny") return count_steps<TweenyPeer>(frames);
        if (frames >= 0 && peer == "floor") return count_steps<FloorPeer>(frames);
        std::fprintf(stderr, "usage: bench_tween --count eng|tweeny|floor FRAMES\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
