// One scene on the offscreen driver (llvmpipe) at 1280x720, each frame timed as the game
// runs it: update, draw list, GL render and a glFinish, so the GPU's work is inside.
//
//     build/release/bench/bench_scenes SCENE [SECONDS] [REPEATS]
//
// Prints one line of key=value figures for bench/run.sh:
//   load_ms        the frame that loads the scene, as a child arrives: from the scene before it
//                  in the play-through (the finale for the menu, the menu for the developer
//                  scene), once that scene has decoded and uploaded ahead what it does of the
//                  next scenes' pages. As a tap does, the load is asked for in a frame of that
//                  scene, which is drawn and shown at the display's 60 Hz before the load frame
//   tap_ms         that frame, update and render (what the game starts for the load in it,
//                  such as decoding the chosen scene's pages, runs beside it)
//   load_update_ms the game's part of that frame (the scene built, its pages uploaded); the
//                  rest is the frame's render
//   from           that scene
//   texture_mib    texture memory held after the load
//   texture_peak_mib the most held at any frame of the run in the scene (scenery a travelling
//                  camera passes by comes and goes)
//   slowest_update_ms the slowest game update after the load frame (a page uploaded in play)
//   from_texture_mib  held by the scene before as the tap comes, its own and those uploaded ahead
//   quads, update_ms, render_ms
//                  the busiest frame (most quads) of an autoplay run of SECONDS
//   batch_ratio    that frame's render against a hand-written batch of the same quads, the
//                  median of REPEATS paired runs
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "bench_game.h"
#include "state/scene_list.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The peer: the least code that draws the same quads with the same shader and blending.
// Six vertices a quad, one buffer upload, one draw call per run of one texture.
class HandBatch {
public:
    bool init() {
        const char* vs = "attribute vec2 p; attribute vec2 t; attribute vec4 c; uniform vec4 m;"
                         "varying vec2 vt; varying vec4 vc;"
                         "void main() { vt = t; vc = c; gl_Position = vec4(p * m.xy + m.zw, 0.0, 1.0); }";
        const char* fs = "precision highp float; uniform sampler2D s; varying vec2 vt; varying vec4 vc;"
                         "void main() { gl_FragColor = texture2D(s, vt) * vc; }";
        program_ = glCreateProgram();
        for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            GLuint sh = glCreateShader(type);
            glShaderSource(sh, 1, &src, nullptr);
            glCompileShader(sh);
            glAttachShader(program_, sh);
        }
        glBindAttribLocation(program_, 0, "p");
        glBindAttribLocation(program_, 1, "t");
        glBindAttribLocation(program_, 2, "c");
        glLinkProgram(program_);
        GLint ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        glGenBuffers(1, &buffer_);
        return ok == GL_TRUE;
    }
    void draw(const eng::DrawList& list, const eng::GlRenderer& renderer) {
        verts_.clear();
        for (const eng::DrawQuad& q : list.quads) {
            const float a = std::clamp(q.tint.a, 0.0f, 1.0f);
            const auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
            const std::uint8_t c[4] = {byte(q.tint.r * a), byte(q.tint.g * a), byte(q.tint.b * a), byte(a)};
            for (int k : {0, 1, 2, 0, 2, 3}) {
                Vertex v{q.corners[k].x, q.corners[k].y, q.uv[k].x, q.uv[k].y, {c[0], c[1], c[2], c[3]}};
                verts_.push_back(v);
            }
        }
        glViewport(0, 0, bench::kWidth, bench::kHeight);
        glClearColor(list.clear.r, list.clear.g, list.clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program_);
        const float w = list.right - list.left, h = list.top - list.bottom;
        glUniform4f(glGetUniformLocation(program_, "m"), 2 / w, 2 / h, -(list.right + list.left) / w,
                    -(list.top + list.bottom) / h);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data(),
                     GL_STREAM_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const std::size_t n = list.quads.size();
        for (std::size_t first = 0, i = 1; i <= n; ++i) {
            if (i < n && list.quads[i].texture == list.quads[first].texture) continue;
            glBindTexture(GL_TEXTURE_2D, renderer.gl_name(list.quads[first].texture));
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6), static_cast<GLsizei>((i - first) * 6));
            first = i;
        }
    }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t c[4];
    };
    GLuint program_ = 0, buffer_ = 0;
    std::vector<Vertex> verts_;
};

// Every texture the renderer holds: a texture id carries its slot's generation, so counting
// ids 1..4095 missed every texture made in a slot freed before.
double texture_mib(const eng::GlRenderer& renderer) {
    return static_cast<double>(renderer.texture_bytes()) / (1024.0 * 1024.0);
}

// The scene a child comes from: the first that can hand over to it.
int previous_scene(int scene) {
    for (int p : {scenes::finale, scenes::menu, scenes::selection, scenes::train_colour, scenes::bogie_colour,
                  scenes::train_delivery, scenes::parts, scenes::bogie_build, scenes::train_fix, scenes::engine_fix})
        for (int next : scenes::next_scenes(p))
            if (next == scene) return p;
    return scenes::menu;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_scenes SCENE [SECONDS] [REPEATS]\n");
        return 2;
    }
    const int scene = std::atoi(argv[1]);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 31;

    bench::OffscreenGl gl;
    std::string error;
    HandBatch batch;
    if (!gl.open(error) || !batch.init()) {
        std::fprintf(stderr, "bench_scenes: %s\n", error.empty() ? "the hand-written batch's shader" : error.c_str());
        return 1;
    }
    eng::GlRenderer& renderer = gl.renderer();
    game::AppOptions options;
    const int from = previous_scene(scene);
    options.start_scene = from;
    options.colour = Colour::red;
    options.seed = 3;
    options.autoplay = true;
    bench::Game game(options, &renderer);
    game::App& app = game.app();

    eng::DrawList list, busiest;
    double load_ms = -1, busiest_update = 0, peak_mib = 0, slowest_update = 0;
    // Played in the scene before until the pages of the next scenes are decoded (at most 10 s).
    for (int f = 0; f < 600 && !app.finished(); ++f) {
        app.frame(bench::kStep, bench::kWidth, bench::kHeight, list);
        renderer.draw(list, bench::kWidth, bench::kHeight);
        glFinish();
        if (f >= 10 && app.world().scene_index() == from && app.world().assets().ahead_done()) break;
    }
    const auto tap = Clock::now();
    app.frame(bench::kStep, bench::kWidth, bench::kHeight, list);
    app.world().load_scene(scene);  // as a button's tap does in the frame's update
    renderer.draw(list, bench::kWidth, bench::kHeight);
    glFinish();
    const double tap_ms = ms_since(tap);
    const double from_texture_mib = texture_mib(renderer);
    std::this_thread::sleep_until(tap + std::chrono::microseconds(16667));  // the display's next frame
    const int frames = static_cast<int>(seconds * 60);
    for (int f = 0; f < frames && !app.finished(); ++f) {
        const bool loading = f == 0;
        const auto t0 = Clock::now();
        app.frame(bench::kStep, bench::kWidth, bench::kHeight, list);
        const double update = ms_since(t0);
        renderer.draw(list, bench::kWidth, bench::kHeight);
        glFinish();
        if (loading && app.world().scene_index() == scene) {
            load_ms = ms_since(t0);
            std::printf("scene=%d from=%d load_ms=%.2f load_update_ms=%.2f tap_ms=%.2f texture_mib=%.2f from_texture_mib=%.2f",
                        scene, from, load_ms, update, tap_ms, texture_mib(renderer), from_texture_mib);
        }
        if (app.world().scene_index() == scene) peak_mib = std::max(peak_mib, texture_mib(renderer));
        // The frame that loads the next scene is a load frame too, not a busy one.
        const bool stayed = !loading && app.world().scene_index() == scene;
        if (stayed && list.quads.size() > busiest.quads.size()) busiest = list, busiest_update = update;
        if (stayed) slowest_update = std::max(slowest_update, update);
    }
    if (load_ms < 0) {
        std::fprintf(stderr, "bench_scenes: scene %d never loaded\n", scene);
        return 1;
    }

    std::vector<double> ours, hand, ratios;
    for (int r = 0; r < repeats; ++r) {
        auto t = Clock::now();
        renderer.draw(busiest, bench::kWidth, bench::kHeight);
        glFinish();
        ours.push_back(ms_since(t));
        t = Clock::now();
        batch.draw(busiest, renderer);
        glFinish();
        hand.push_back(ms_since(t));
        ratios.push_back(ours.back() / hand.back());
    }
    std::printf(" texture_peak_mib=%.2f slowest_update_ms=%.2f quads=%zu update_ms=%.3f render_ms=%.3f batch_ms=%.3f batch_ratio=%.3f\n",
                peak_mib, slowest_update, busiest.quads.size(), busiest_update, median(ours), median(hand), median(ratios));
    return 0;
}
