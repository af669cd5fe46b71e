// Our tween step against tweeny doing the same easing and writing the same objects, and
// against a hand-written loop doing the same arithmetic and writes (the floor).
//
// Google Benchmark times 10,000 tweens of the table's "two floats (x, y), sine, ping-pong"
// case (the same peers as the table's row) and counts heap allocations per frame (ours must
// be 0 once running):
//
//     build/release/bench/bench_tween --benchmark_counters_tabular=true
//     build/release/bench/bench_tween --count eng|tweeny|floor FRAMES
//
// --count sets the tweens up and steps them FRAMES times, nothing else: bench/run.sh runs it
// under callgrind at two frame counts, so the difference is the stepping alone.
//
//     build/release/bench/bench_tween --table [PART]    (PART: only the cases whose name holds it)
//
// The table of every case: one float (an x move), two floats (an x-y move), a rotation, a
// scale, a colour; eased linear, quad, cubic, sine (in-out), bounce and elastic (out); once,
// looping and ping-pong. Each case's step is counted in instructions per tween by callgrind
// (bench_tween runs itself under valgrind; only the stepping is collected, never the set-up)
// for ours, tweeny and a hand-written floor of the same case. The floor calls the ease through
// a pointer, as any tween whose ease a scene file names at run time must, and our curves, as a
// careful hand would (so elastic's inline exp2 and sine are in the floor too; tweeny's elastic
// calls libm).

#include <benchmark/benchmark.h>
#include <algorithm>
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

#include <valgrind/callgrind.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/components.h"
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

eng::Vec3 start_of(int i) { return {static_cast<float>(i % 100) * 0.1f, static_cast<float>(i / 100) * 0.1f, 0}; }

// --- the table of cases ---

enum class Value { x, xy, rotation, scale, colour };
constexpr const char* kValueNames[] = {"one float (x)", "two floats (x, y)", "rotation", "scale", "colour"};
struct EaseCase {
    const char* name;
    eng::Ease ours;
    int tweeny;  // index into make_tweeny's switch
};
constexpr EaseCase kEases[] = {{"linear", eng::Ease::linear, 0},          {"quad", eng::Ease::easeInOutQuad, 1},
                               {"cubic", eng::Ease::easeInOutCubic, 2},   {"sine", eng::Ease::easeInOutSine, 3},
                               {"bounce", eng::Ease::easeOutBounce, 4},   {"elastic", eng::Ease::easeOutElastic, 5}};
constexpr eng::Loop kLoops[] = {eng::Loop::none, eng::Loop::loop, eng::Loop::ping_pong};
constexpr const char* kLoopNames[] = {"once", "loop", "ping-pong"};

struct Case {
    Value value;
    EaseCase ease;
    eng::Loop loop;
};

constexpr int kTableTweens = 1000;
constexpr int kWarmFrames = 10, kCountedFrames = 50;

// Durations spread over 0.4 .. 1.6 s so the tweens are at different phases every frame;
// once-tweens last longer than the frames counted, so every case steps running tweens only.
float case_duration(const Case& c, int i) { return (c.loop == eng::Loop::none ? 1.2f : 0.4f) + 0.1f * static_cast<float>(i % 13); }
constexpr int width_of(Value v) { return v == Value::x || v == Value::rotation ? 1 : v == Value::colour ? 4 : 2; }
void start_values(Value v, int i, float (&from)[4], float (&to)[4]) {
    const eng::Vec3 p = start_of(i);
    const float f[4] = {v == Value::scale ? 1.0f : v == Value::colour ? 1.0f : p.x, v == Value::colour ? 1.0f : v == Value::scale ? 1.0f : p.y, 1, 1};
    const float t[4] = {v == Value::rotation ? 90.0f : v == Value::scale ? 1.2f : v == Value::colour ? 0.2f : p.x + 1.5f,
                        v == Value::scale ? 0.8f : v == Value::colour ? 0.6f : p.y - 0.5f, 0.4f, 0.5f};
    for (int k = 0; k < 4; ++k) from[k] = v == Value::rotation && k == 0 ? 0.0f : f[k], to[k] = t[k];
}

eng::Object& case_object(eng::World& world, const Case& c, int i) {
    eng::Object& o = world.create("part" + std::to_string(i));
    float from[4], to[4];
    start_values(c.value, i, from, to);
    if (c.value == Value::x || c.value == Value::xy) o.set_position({from[0], from[1], 0});
    if (c.value == Value::colour) o.add_sprite().tint = {from[0], from[1], from[2], from[3]};
    return o;
}

// Writes a case's values to its object the way the game's tween does, the same for every
// peer and resolved per case at compile time: the world position or rotation (inline for a
// root), the world scale (a root's is its local one; under a parent it is divided by the
// parent's), the sprite's tint.
template <Value V>
[[gnu::always_inline]] inline void write(eng::Object& o, const float* x) {
    if constexpr (V == Value::x) {
        const eng::Vec3 p = o.position();
        o.set_position({x[0], p.y, p.z});
    } else if constexpr (V == Value::xy) {
        const eng::Vec3 p = o.position();
        o.set_position({x[0], x[1], p.z});
    } else if constexpr (V == Value::rotation) {
        o.set_rotation(x[0]);
    } else if constexpr (V == Value::scale) {
        const eng::Vec2 f = o.parent() ? o.parent()->world_scale() : eng::Vec2{1, 1};
        const eng::Vec3 s = o.local_scale();
        o.set_local_scale(o.parent() ? eng::Vec3{x[0] / f.x, x[1] / f.y, s.z} : eng::Vec3{x[0], x[1], s.z});
    } else {
        o.sprite()->tint = {x[0], x[1], x[2], x[3]};
    }
}

// Calls f.template operator()<V>() for the case's value, so a peer's loop is compiled per case.
template <class F>
void with_value(Value v, F&& f) {
    switch (v) {
    case Value::x: f.template operator()<Value::x>(); break;
    case Value::xy: f.template operator()<Value::xy>(); break;
    case Value::rotation: f.template operator()<Value::rotation>(); break;
    case Value::scale: f.template operator()<Value::scale>(); break;
    case Value::colour: f.template operator()<Value::colour>(); break;
    }
}

struct CaseEng {
    eng::World world;
    std::size_t tweens;
    explicit CaseEng(const Case& c, int n = kTableTweens) : tweens(static_cast<std::size_t>(n)) {
        world.tweens().reserve(tweens);
        for (int i = 0; i < n; ++i) {
            eng::Object& o = case_object(world, c, i);
            float from[4], to[4];
            start_values(c.value, i, from, to);
            eng::Tweens& t = world.tweens();
            eng::Tween tw = c.value == Value::x          ? t.move(o, {.x = to[0]})
                            : c.value == Value::xy       ? t.move(o, {.x = to[0], .y = to[1]})
                            : c.value == Value::rotation ? t.rotate(o, to[0])
                            : c.value == Value::scale    ? t.scale(o, {.x = to[0], .y = to[1]})
                                                         : t.colour(o, {to[0], to[1], to[2], to[3]});
            tw.time(case_duration(c, i)).ease(c.ease.ours).loop(c.loop);
        }
    }
    void step() { world.tweens().step(kFrame); }
    bool intact() { return world.tweens().active_count() == tweens; }
};

template <class Tw>
Tw eased_tweeny(Tw t, int ease) {
    switch (ease) {
    case 0: t.via(tweeny::easing::linear); break;
    case 1: t.via(tweeny::easing::quadraticInOut); break;
    case 2: t.via(tweeny::easing::cubicInOut); break;
    case 3: t.via(tweeny::easing::sinusoidalInOut); break;
    case 4: t.via(tweeny::easing::bounceOut); break;
    default: t.via(tweeny::easing::elasticOut); break;
    }
    return t;
}

// tweeny loops by seeking back to the start and ping-pongs by turning round at either end.
template <class Tw>
void loop_tweeny(Tw& t, eng::Loop loop) {
    if (loop == eng::Loop::loop && t.progress() >= 1.0f) t.seek(0);
    if (loop == eng::Loop::ping_pong) {
        if (t.progress() >= 1.0f) t.backward();
        else if (t.progress() <= 0.0f) t.forward();
    }
}

template <int N>
struct CaseTweenyOf {
    using Tw = std::conditional_t<N == 1, tweeny::tween<float>,
                                  std::conditional_t<N == 2, tweeny::tween<float, float>, tweeny::tween<float, float, float, float>>>;
    eng::World world;
    std::vector<eng::Object*> objects;
    std::vector<Tw> tweens;
    Case c;
    explicit CaseTweenyOf(const Case& k, int n = kTableTweens) : c(k) {
        for (int i = 0; i < n; ++i) {
            objects.push_back(&case_object(world, c, i));
            float f[4], t[4];
            start_values(c.value, i, f, t);
            const int ms = static_cast<int>(case_duration(c, i) * 1000);
            if constexpr (N == 1) tweens.push_back(eased_tweeny(tweeny::from(f[0]).to(t[0]).during(ms), c.ease.tweeny));
            else if constexpr (N == 2) tweens.push_back(eased_tweeny(tweeny::from(f[0], f[1]).to(t[0], t[1]).during(ms), c.ease.tweeny));
            else tweens.push_back(eased_tweeny(tweeny::from(f[0], f[1], f[2], f[3]).to(t[0], t[1], t[2], t[3]).during(ms), c.ease.tweeny));
        }
    }
    template <Value V>
    void step_as() {
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            Tw& t = tweens[i];
            const auto v = t.step(static_cast<int>(kFrame * 1000));
            loop_tweeny(t, c.loop);
            float x[4];
            if constexpr (N == 1) {
                x[0] = v;
            } else {
                std::apply([&](auto... a) {
                    int k = 0;
                    ((x[k++] = a), ...);
                }, v);
            }
            write<V>(*objects[i], x);
        }
    }
    void step() {
        with_value(c.value, [this]<Value V>() {
            if constexpr (width_of(V) == N) step_as<V>();
        });
    }
};

// The floor of a case: what any tween of it must do, written straight, with the same
// arithmetic as ours so that it gives the same values: a double clock that never drifts over
// long runs, folded into the cycle once per cycle, a float phase times the reciprocal of the
// duration, the ease, then interpolate and write.
struct CaseFloor {
    struct Item {
        eng::Object* object;
        double elapsed, cycle_start;
        float duration, inverse;
        float from[4], delta[4];
    };
    eng::World world;
    std::vector<Item> items;
    eng::EaseFn curve;
    Case c;
    explicit CaseFloor(const Case& k, int n = kTableTweens) : curve(eng::ease_curve(k.ease.ours)), c(k) {
        items.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float d = case_duration(c, i);
            Item it{&case_object(world, c, i), 0, 0, d, 1 / d, {}, {}};
            float to[4];
            start_values(c.value, i, it.from, to);
            for (int n = 0; n < 4; ++n) it.delta[n] = to[n] - it.from[n];
            items.push_back(it);
        }
    }
    template <Value V, eng::Loop L>
    void step_as() {
        constexpr int n = width_of(V);
        for (Item& it : items) {
            it.elapsed += kFrame;
            double u = it.elapsed - it.cycle_start;
            float e;
            if constexpr (L == eng::Loop::none) {
                e = u >= it.duration ? 1 : curve(static_cast<float>(u) * it.inverse);
            } else {
                const double period = L == eng::Loop::ping_pong ? 2.0 * it.duration : it.duration;
                if (u >= period) it.cycle_start += period, u -= period;
                float phase = static_cast<float>(u);
                if constexpr (L == eng::Loop::ping_pong) phase = std::min(phase, 2 * it.duration - phase);
                e = curve(phase * it.inverse);
            }
            float x[4];
            for (int k = 0; k < n; ++k) x[k] = it.from[k] + it.delta[k] * e;
            write<V>(*it.object, x);
        }
    }
    void step() {
        with_value(c.value, [this]<Value V>() {
            if (c.loop == eng::Loop::none) step_as<V, eng::Loop::none>();
            else if (c.loop == eng::Loop::loop) step_as<V, eng::Loop::loop>();
            else step_as<V, eng::Loop::ping_pong>();
        });
    }
};

// --- 10,000 tweens of the busiest case on screen (two floats, sine, ping-pong) ---

// The table's peers for one case, with 10,000 tweens: timed by Google Benchmark, and
// stepped under callgrind by bench/run.sh (--count) with the same setup as the table's row.
const Case kSummaryCase{Value::xy, kEases[3], eng::Loop::ping_pong};

template <class Peer>
bool intact(Peer& peer) {
    if constexpr (requires { peer.intact(); }) return peer.intact();
    else return true;
}

void report(benchmark::State& state, std::uint64_t allocations) {
    using benchmark::Counter;
    state.counters["tweens"] = kTweens;
    state.counters["per_tween"] =
        Counter(static_cast<double>(kTweens), Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["allocs_per_frame"] =
        Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTweens);
}

template <class Peer>
void BM_tweens(benchmark::State& state) {
    Peer peer(kSummaryCase, kTweens);
    for (int i = 0; i < kWarmFrames; ++i) peer.step();  // every tween captured its start
    if (g_allocations.load() == 0) state.SkipWithError("allocation counting is not hooked up");
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) peer.step();
    report(state, g_allocations.load() - before);
    if (!intact(peer)) state.SkipWithError("tweens ended");
}

void BM_tweens_eng(benchmark::State& state) { BM_tweens<CaseEng>(state); }
void BM_tweens_tweeny(benchmark::State& state) { BM_tweens<CaseTweenyOf<2>>(state); }
void BM_tweens_floor(benchmark::State& state) { BM_tweens<CaseFloor>(state); }

template <class Peer>
int count_steps(int frames) {
    Peer peer(kSummaryCase, kTweens);
    for (int i = 0; i < frames; ++i) peer.step();
    return intact(peer) ? 0 : 1;
}

template <class Peer>
void count_case(const Case& c, const std::string& name) {
    Peer peer(c);
    for (int i = 0; i < kWarmFrames; ++i) peer.step();  // every tween has captured its start
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < kCountedFrames; ++i) peer.step();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name.c_str());
}

std::string case_name(const Case& c) {
    return std::string(kValueNames[static_cast<int>(c.value)]) + ", " + c.ease.name + ", " +
           kLoopNames[static_cast<int>(c.loop)];
}

// Every case, or those whose name holds `only` (to look at a few while working on them).
std::vector<Case> all_cases(const std::string& only = "") {
    std::vector<Case> cases;
    for (int v = 0; v < 5; ++v)
        for (const EaseCase& e : kEases)
            for (eng::Loop l : kLoops)
                if (Case c{static_cast<Value>(v), e, l}; case_name(c).find(only) != std::string::npos) cases.push_back(c);
    return cases;
}

// Under callgrind: every case and peer, each dumped under "case|peer".
void count_all_cases(const std::string& only) {
    for (const Case& c : all_cases(only)) {
        const std::string name = case_name(c);
        count_case<CaseEng>(c, name + "|ours");
        if (width_of(c.value) == 1) count_case<CaseTweenyOf<1>>(c, name + "|tweeny");
        else if (width_of(c.value) == 2) count_case<CaseTweenyOf<2>>(c, name + "|tweeny");
        else count_case<CaseTweenyOf<4>>(c, name + "|tweeny");
        count_case<CaseFloor>(c, name + "|floor");
    }
}

// Runs this program under callgrind and prints the table from its dumps.
int print_table(const char* self, const std::string& only) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_tween." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string out = "--callgrind-out-file=" + (dir / "cg.out").string();
    const pid_t child = ::fork();
    if (child == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 2);
        ::execlp("valgrind", "valgrind", "--tool=callgrind", "--collect-atstart=no", out.c_str(), self, "--count-cases", only.c_str(), nullptr);
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_tween: valgrind --tool=callgrind failed (status %d)\n", status);
        return 1;
    }
    std::map<std::string, double> per_tween;  // "case|peer" -> instructions per tween step
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(f.path());
        std::string line, trigger;
        double total = -1;
        while (std::getline(in, line)) {
            if (line.rfind("desc: Trigger: Client Request: ", 0) == 0) trigger = line.substr(31);
            if (line.rfind("summary: ", 0) == 0) total = std::stod(line.substr(9));
            if (line.rfind("totals: ", 0) == 0 && total < 0) total = std::stod(line.substr(8));
        }
        if (!trigger.empty() && total >= 0) per_tween[trigger] = total / (static_cast<double>(kCountedFrames) * kTableTweens);
    }
    std::filesystem::remove_all(dir);
    std::printf("| case | ours | tweeny | floor | tweeny / ours (>= 3) | ours / floor (<= 1.2) |\n|---|---|---|---|---|---|\n");
    int missed = 0;
    for (const Case& c : all_cases(only)) {
        const std::string name = case_name(c);
        const double ours = per_tween[name + "|ours"], tw = per_tween[name + "|tweeny"], floor = per_tween[name + "|floor"];
        if (ours <= 0 || floor <= 0) {
            std::fprintf(stderr, "bench_tween: no count for %s\n", name.c_str());
            return 1;
        }
        const bool held = tw / ours >= 3 && ours / floor <= 1.2;
        missed += !held;
        std::printf("| %s | %.0f | %.0f | %.0f | %.2f | %.2f%s |\n", name.c_str(), ours, tw, floor, tw / ours, ours / floor,
                    held ? "" : " (missed)");
    }
    std::printf("cases=%zu missed=%d\n", all_cases(only).size(), missed);
    return 0;
}

BENCHMARK(BM_tweens_eng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tweens_tweeny)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tweens_floor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--table") == 0) return print_table(argv[0], argc == 3 ? argv[2] : "");
    if (argc == 3 && std::strcmp(argv[1], "--count-cases") == 0) {
        count_all_cases(argv[2]);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0) {
        const int frames = std::atoi(argv[3]);
        const std::string peer = argv[2];
        if (frames >= 0 && peer == "eng") return count_steps<CaseEng>(frames);
        if (frames >= 0 && peer == "tweeny") return count_steps<CaseTweenyOf<2>>(frames);
        if (frames >= 0 && peer == "floor") return count_steps<CaseFloor>(frames);
        std::fprintf(stderr, "usage: bench_tween --count eng|tweeny|floor FRAMES\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
