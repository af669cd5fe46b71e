// Developer check of the desktop shell and renderer: spinning sprites, a line of text, a
// square that follows drags. Escape quits.
//   eng_desktop_demo [--headless] [--sprites N] [--textures K] [--seconds S] [--shot FILE]
//                    [--fps] [--compat] [--log-pointer]
// --fps finishes GL work every frame and prints frames per second at the end.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/render/font.h"
#include "platform/render/gl_renderer.h"
#include "platform/desktop/desktop.h"

namespace {

using namespace eng;

// Passes a ShellGame to run_desktop, which calls back into it: once to create textures and lay out
// the text, then once per step to fill a DrawList with quads. Pointer and back events only store
// state, which the next frame reads. The command line has to be applied before the loop starts,
// because the texture count is used up during set-up. World space is 6.4 units high in any window,
// with its origin in the centre and y pointing up; only the width follows the aspect ratio.
constexpr float kWorldHeight = 6.4f;

// A round sprite with a dark outline and soft, transparent corners.
Image ball(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Image img{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    // For size 64 the centre is 31.5 and the radius 31, so the disc fades out before it reaches
    // the image border.
    const float c = (size - 1) / 2.0f, radius = size / 2.0f - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - c, y - c);
            // Coverage drops from 1 to 0 over the last pixel of the radius, which smooths the
            // edge.
            const float alpha = std::clamp(radius - d, 0.0f, 1.0f);
            // Rises from 0 to 1 over one pixel around 82% of the radius: with radius 31, from d =
            // 24.92 to 25.92.
            const float outline = std::clamp(d - radius * 0.82f + 0.5f, 0.0f, 1.0f);
            const auto mix = [outline](std::uint8_t fill, float line) {
                return static_cast<std::uint8_t>(fill + (line - fill) * outline + 0.5f);
            };
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = mix(r, 46), p[1] = mix(g, 46), p[2] = mix(b, 58);
            p[3] = static_cast<std::uint8_t>(alpha * 255);
        }
    return img;
}

struct Demo : ShellGame {
    int sprites = 60, texture_count = 2;
    bool finish_each_frame = false, log_pointer = false;
    std::vector<TextureId> textures;
    Font font;
    std::vector<GlyphQuad> glyphs;
    float time = 0;
    bool quit = false, dragging = false;
    // In drawable pixels from the top left; read only while dragging is set.
    Vec2 drag_px{-1000, -1000};
    int frames = 0;

    void on_renderer_ready(GlRenderer& r) override {
        const std::uint8_t colours[4][3] = {{249, 200, 14}, {59, 178, 115}, {232, 72, 85}, {80, 140, 230}};
        for (int i = 0; i < texture_count; ++i) {
            const auto* c = colours[i % 4];
            textures.push_back(r.create_texture(ball(64, c[0], c[1], c[2]), false));
        }
        std::string error;
        if (font.load("content/fonts/DejaVuSans-Bold.glyphs", error))
            font.set_texture(r.create_texture(font.atlas_image(), false));
        else
            std::fprintf(stderr, "demo: %s\n", error.c_str());
        font.layout("Toy Train Workshop \xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA9", 0.6f, 0.5f, glyphs);
    }
    void on_pointer(const PointerEvent& e) override {
        if (log_pointer)
            std::fprintf(stderr, "demo: pointer %s %.0f %.0f\n",
                         e.kind == PointerEvent::Kind::down ? "down" : e.kind == PointerEvent::Kind::move ? "move" : "up",
                         e.px.x, e.px.y);
        dragging = e.kind != PointerEvent::Kind::up;
        drag_px = e.px;
    }
    void on_back() override { quit = true; }
    void on_focus(bool active) override { std::fprintf(stderr, "demo: %s\n", active ? "active" : "inactive"); }

    bool frame(float dt, int w, int h, DrawList& out) override {
        // Runs before this frame's drawing, so it waits for what earlier frames queued.
        if (finish_each_frame) glFinish();  // count the GPU's work, not just the queueing
        ++frames;
        time += dt;
        // A 1280 by 720 window gives about 5.69. The max avoids dividing by zero when the height
        // is 0.
        const float half_w = kWorldHeight * static_cast<float>(w) / static_cast<float>(std::max(h, 1)) / 2;
        out.left = -half_w, out.right = half_w, out.bottom = -kWorldHeight / 2, out.top = kWorldHeight / 2;
        out.clear = {0.56f, 0.82f, 0.99f, 1};

        // Hills: two big untextured quads.
        push(out, 0, {0, -2.6f}, {half_w * 2, 1.2f}, 0, {0.36f, 0.72f, 0.36f, 1});
        push(out, 0, {half_w * 0.4f, -2.2f}, {half_w, 0.8f}, 8, {0.3f, 0.62f, 0.3f, 1});

        // Picks a grid of roughly 16:9. 60 sprites give sqrt(106.7) = 10.3, so 11 columns, and the
        // rounded-up division gives 6 rows.
        const int columns = static_cast<int>(std::ceil(std::sqrt(sprites * 16.0f / 9.0f)));
        const int rows = (sprites + columns - 1) / columns;
        // The tighter cell dimension sets the size, and the factor 1.3 makes neighbours overlap.
        const float size = std::min(2 * half_w / columns, kWorldHeight / rows) * 1.3f;
        for (int i = 0; i < sprites; ++i) {
            const float x = -half_w + (static_cast<float>(i % columns) + 0.5f) * 2 * half_w / columns;
            // Rows fill from the top down; the half step puts each sprite in the middle of its
            // cell.
            const float y = kWorldHeight / 2 - (static_cast<float>(i / columns) + 0.5f) * kWorldHeight / rows;
            // The index shifts the phase, so sprites do not pulse together. Only the width is
            // scaled, between 0.85 and 1.15.
            const float wobble = 1 + 0.15f * std::sin(time * 3 + static_cast<float>(i));
            push(out, textures[static_cast<std::size_t>(i % texture_count)], {x, y}, {size * wobble, size * 0.8f},
                 time * 90 + static_cast<float>(i) * 7, {1, 1, 1, 0.9f});
        }

        // The pointer, in world units.
        if (dragging) {
            // Pixel y grows downwards and world y upwards, hence the subtraction from top. Pixel
            // (640, 360) of 1280 by 720 maps to (0, 0).
            const Vec2 world{out.left + drag_px.x / static_cast<float>(w) * (out.right - out.left),
                             out.top - drag_px.y / static_cast<float>(h) * (out.top - out.bottom)};
            push(out, 0, world, {0.5f, 0.5f}, 45, {0.91f, 0.28f, 0.33f, 1});
        }

        for (const GlyphQuad& g : glyphs) {
            DrawQuad q;
            q.texture = font.texture();
            // The offset goes into the copy, so the stored layout stays put from frame to frame.
            for (int k = 0; k < 4; ++k) q.corners[k] = g.corners[k] + Vec2{0, 2.6f}, q.uv[k] = g.uv[k];
            q.tint = {0.18f, 0.18f, 0.23f, 1};
            out.quads.push_back(q);
        }
        // The shell still draws this frame, and takes any screenshot of it, before it stops.
        return !quit;
    }

    static void push(DrawList& out, TextureId t, Vec2 centre, Vec2 size, float degrees, Color tint) {
        const Affine m = Affine::trs(centre, degrees, size);
        DrawQuad q;
        q.texture = t;
        // A unit square around the origin, so scaling and rotation act about the sprite's centre.
        // The corners run counter-clockwise from the bottom left, and uv must keep the same order.
        const Vec2 local[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        // v is 1 at the bottom, which puts the image's first row at the top.
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k) q.corners[k] = m.apply(local[k]), q.uv[k] = uv[k];
        q.tint = tint;
        out.quads.push_back(q);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Demo demo;
    DesktopOptions options;
    bool fps = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that lacks its value falls through to the usage message. Text that is not a
        // number parses as 0: the counts then become 1, and --seconds means no limit.
        const bool has_value = i + 1 < argc;
        if (a == "--headless") options.headless = true;
        else if (a == "--compat") options.force_compat_gl = true;
        else if (a == "--fps") fps = true;
        else if (a == "--log-pointer") demo.log_pointer = true;
        else if (a == "--sprites" && has_value) demo.sprites = std::max(1, std::atoi(argv[++i]));
        else if (a == "--textures" && has_value) demo.texture_count = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seconds" && has_value) options.seconds_limit = std::atof(argv[++i]);
        else if (a == "--shot" && has_value) options.screenshot_path = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--headless] [--sprites N] [--textures K] [--seconds S] [--shot FILE] "
                                 "[--fps] [--compat] [--log-pointer]\n", argv[0]);
            return 2;
        }
    }
    demo.finish_each_frame = fps;
    // The measured span also covers opening the window and creating textures, so short runs report
    // a lower rate.
    const auto start = std::chrono::steady_clock::now();
    // The seconds limit counts game time, not wall time: headless, --seconds 2 gives 120 steps of
    // 1/60 s however fast they run.
    const int status = eng::run_desktop(demo, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (fps)
        std::printf("%d frames in %.2f s: %.1f frames/s (%d sprites, %d textures)\n", demo.frames, seconds,
                    demo.frames / seconds, demo.sprites, demo.texture_count);
    return status;
}
