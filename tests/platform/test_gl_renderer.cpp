// Renders small draw lists offscreen and reads the pixels back, on an ES 2 context and on
// the desktop GL 2.1 fallback.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include <atomic>
#include <cstdlib>
#include <new>
#include <set>
#include <string>

#include "platform/render/gl_renderer.h"

// Counts C++ heap allocations. The driver's own C++ code (llvmpipe's LLVM) counts too, which is
// why the steady-state check warms up on exactly the states it then measures. Every plain and
// nothrow form is replaced so that all of them pair up (sanitizers check the pairing), and out
// of line, or g++ 12 sees free() meet an inlined new and warns of a mismatch.
static std::atomic<long> g_allocations{0};
// Adds one to the total even when malloc then fails, and no delete takes it back: the count is
// allocations made so far, not blocks still held. A test therefore reads it twice and looks at the
// difference.
[[gnu::noinline]] static void* counted_malloc(std::size_t n) noexcept {
    ++g_allocations;
    // malloc(0) may return null, which the throwing forms above this helper would report as out of
    // memory. Asking for one byte gives a zero-size request a real pointer, as operator new must.
    return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void* operator new(std::size_t n) {
    if (void* p = counted_malloc(n)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) {
    if (void* p = counted_malloc(n)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted_malloc(n); }
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted_malloc(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
// The sized forms drop the size because free() finds it itself; they exist so that whichever form
// the compiler picks ends in the same allocator.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace eng {
namespace {

// Size of the hidden window and of each draw and read-back, so pixel positions in the tests hold
// only for these two numbers.
constexpr int kW = 128, kH = 72;

enum class Api { es2, gl21 };
// googletest finds this by argument lookup when it prints the test parameter; without it a failure
// would show only the enum's raw value.
void PrintTo(Api api, std::ostream* os) { *os << (api == Api::es2 ? "ES 2" : "GL 2.1"); }

// One hidden offscreen window and context per API, made on first use and kept for the run.
class Context {
public:
    // The first call makes both contexts, whichever API it asks for. Creating a context also makes
    // it current, so afterwards the last one made is active and a caller must still call
    // make_current() on the one it wants.
    static Context& get(Api api) {
        static Context es(Api::es2), gl(Api::gl21);
        return api == Api::es2 ? es : gl;
    }
    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    void make_current() const { SDL_GL_MakeCurrent(window_, context_); }

private:
    // Never reports failure by throwing: on an error context_ stays null and error_ holds SDL's
    // text, which is what ok() and error() hand to the fixture.
    explicit Context(Api api) {
        // The last argument 0 keeps a driver already named in the environment. This must come
        // before the video subsystem starts, since SDL reads the variable then.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The second context finds video already running and goes straight on to its window.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = SDL_GetError();
            return;
        }
        // GL attributes are global to SDL and outlast a window, so without the reset the desktop
        // context could inherit settings made for the ES one. They must also be set before the
        // window is created.
        SDL_GL_ResetAttributes();
        const bool es = api == Api::es2;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
        window_ = SDL_CreateWindow("test", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        // Covers a failed window too, because context_ is then still null.
        if (!context_) error_ = SDL_GetError();
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};

struct Rgba {
    int r, g, b, a;
};

// Components are 0 to 255; the casts keep only the low byte. Pixels are packed as RGBA with no row
// padding, and widening w first keeps the size product out of int.
Image solid(int w, int h, Rgba c) {
    Image img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = std::uint8_t(c.r), img.rgba[i + 1] = std::uint8_t(c.g);
        img.rgba[i + 2] = std::uint8_t(c.b), img.rgba[i + 3] = std::uint8_t(c.a);
    }
    return img;
}

// Axis-aligned quad over the whole texture, uv v = 0 at the top edge.
DrawQuad quad(float x0, float y0, float x1, float y1, TextureId t = 0, Color tint = {}) {
    DrawQuad q;
    q.texture = t;
    // Corners run bottom-left, bottom-right, top-right, top-left in world units with y up, and uv
    // follows the same order index by index. Changing one order without the other would turn or
    // mirror the texture.
    q.corners[0] = {x0, y0}, q.corners[1] = {x1, y0}, q.corners[2] = {x1, y1}, q.corners[3] = {x0, y1};
    q.uv[0] = {0, 1}, q.uv[1] = {1, 1}, q.uv[2] = {1, 0}, q.uv[3] = {0, 0};
    q.tint = tint;
    return q;
}

// A camera of 16 x 9 world units on 128 x 72 pixels: 8 pixels per unit.
DrawList list_16x9(Color clear = {0, 0, 1, 1}) {
    DrawList l;
    l.clear = clear;
    l.left = 0, l.right = 16, l.bottom = 0, l.top = 9;
    return l;
}

// Each test runs once per API. googletest builds a new fixture, and so a new renderer, for each
// run, while the contexts behind it are shared; textures and GL state must therefore not be left
// behind by a test.
class GlRendererTest : public ::testing::TestWithParam<Api> {
protected:
    void SetUp() override {
        Context& c = Context::get(GetParam());
        // The skip leaves SetUp here and the test body does not run, but TearDown still does.
        // release() therefore has to accept a renderer that was never initialised.
        if (!c.ok()) GTEST_SKIP() << "no GL context: " << c.error();
        c.make_current();
        // The fallback must really be desktop GL, or the two runs test the same thing.
        const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // rfind with position 0 is a prefix test. A version such as "OpenGL ES 3.2" must appear
        // for es2, and one such as "4.5" for gl21; either one on the wrong API stops the test
        // before the renderer is set up.
        ASSERT_EQ(version.rfind("OpenGL ES", 0) == 0, GetParam() == Api::es2) << version;
        std::string error;
        ASSERT_TRUE(r.init(error)) << error;
    }
    void TearDown() override { r.release(); }

    // Reads straight after drawing, while the frame is still the latest one. Tests that must not
    // allocate call r.draw() themselves, since the returned Image owns a pixel buffer.
    Image render(const DrawList& l) {
        r.draw(l, kW, kH);
        return r.read_pixels(kW, kH);
    }
    static Rgba at(const Image& img, int x, int y) {  // y counts from the top row
        // No bounds check: x and y must lie inside the image. In a 128 wide image, x 64, y 36
        // gives (36 * 128 + 64) * 4 = byte 18688.
        const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Compares red, green and blue only; want.a is not looked at, so a test that cares about the
    // framebuffer's alpha has to compare the pixels itself.
    static void expect_near(Rgba got, Rgba want, int tol, const std::string& where) {
        EXPECT_NEAR(got.r, want.r, tol) << where;
        EXPECT_NEAR(got.g, want.g, tol) << where;
        EXPECT_NEAR(got.b, want.b, tol) << where;
    }

    GlRenderer r;
};

struct CameraCase {
    const char* name;
    float left, right, bottom, top;
    float x0, y0, x1, y1;      // red quad, world units
    int px0, py0, px1, py1;    // pixels it must cover exactly, top-down rows, end exclusive
};

TEST_P(GlRendererTest, red_quad_covers_exactly_the_pixels_its_camera_maps_it_to) {
    // First case: 8 pixels per unit put x 2 to 5 at columns 16 to 40, and y 1 to 3 at rows (9 - 3)
    // * 8 = 48 to (9 - 1) * 8 = 64, since rows count down from the top. The last case shows twice
    // the world, so 4 pixels per unit: x 16 to 32 becomes 64 to 128.
    const CameraCase cases[] = {
        {"origin bottom-left", 0, 16, 0, 9, 2, 1, 5, 3, 16, 48, 40, 64},
        {"centred camera", -8, 8, -4.5f, 4.5f, -8, 0, -4, 4.5f, 0, 0, 32, 36},
        {"zoomed out twice", 0, 32, 0, 18, 16, 9, 32, 18, 64, 0, 128, 36},
    };
    for (const CameraCase& c : cases) {
        DrawList l = list_16x9();
        l.left = c.left, l.right = c.right, l.bottom = c.bottom, l.top = c.top;
        l.quads.push_back(quad(c.x0, c.y0, c.x1, c.y1, 0, {1, 0, 0, 1}));
        const Image img = render(l);
        ASSERT_EQ(img.width, kW);
        ASSERT_EQ(img.height, kH);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= c.px0 && x < c.px1 && y >= c.py0 && y < c.py1;
                const Rgba p = at(img, x, y);
                // Exact values are possible because every quad edge falls on a pixel boundary, so
                // no pixel is partly covered.
                const bool red = p.r == 255 && p.g == 0 && p.b == 0;
                const bool blue = p.r == 0 && p.g == 0 && p.b == 255;
                // Adds up misplaced pixels, so a shifted quad gives one failure with a count
                // rather than up to 9216 separate ones.
                wrong += inside ? !red : !blue;
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST_P(GlRendererTest, later_quads_draw_on_top) {
    for (bool red_last : {true, false}) {
        DrawList l = list_16x9();
        // The quads share x 6 to 10, which is columns 48 to 80. Column 10 is then red only, 100
        // green only and 64 in the overlap, whose colour must follow the order in the list.
        const DrawQuad red = quad(0, 0, 10, 9, 0, {1, 0, 0, 1}), green = quad(6, 0, 16, 9, 0, {0, 1, 0, 1});
        l.quads = red_last ? std::vector{green, red} : std::vector{red, green};
        const Image img = render(l);
        expect_near(at(img, 10, 36), {255, 0, 0, 255}, 0, "red only");
        expect_near(at(img, 100, 36), {0, 255, 0, 255}, 0, "green only");
        expect_near(at(img, 64, 36), red_last ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255}, 0, "overlap");
    }
}

TEST_P(GlRendererTest, tint_multiplies_texture_colour_and_alpha) {
    const TextureId orange = r.create_texture(solid(4, 4, {255, 128, 64, 255}), false);
    ASSERT_NE(orange, 0u) << r.last_error();
    // With black behind, the background adds nothing to the blend and the result is just colour
    // times alpha.
    DrawList l = list_16x9({0, 0, 0, 1});
    l.quads.push_back(quad(0, 0, 8, 9, orange, {0.5f, 1, 1, 1}));
    l.quads.push_back(quad(8, 0, 16, 9, orange, {1, 1, 1, 0.5f}));
    const Image img = render(l);
    // Red is 255 * 0.5, about 128, with the rest unchanged. The alpha tint halves all three
    // instead: 255, 128, 64 become 128, 64, 32. The tolerance of 2 takes up rounding.
    expect_near(at(img, 32, 36), {128, 128, 64, 255}, 2, "colour tint");
    expect_near(at(img, 96, 36), {128, 64, 32, 255}, 2, "alpha tint over black");
}

TEST_P(GlRendererTest, half_transparent_white_over_blue_is_light_blue) {
    const TextureId t = r.create_texture(solid(2, 2, {255, 255, 255, 128}), false);
    DrawList l = list_16x9();
    l.quads.push_back(quad(0, 0, 16, 9, t));
    // Alpha 128 is about one half: red and green come to 255 * 0.5 = 128, while blue gets half
    // from the white and half from the background and stays 255.
    expect_near(at(render(l), 64, 36), {128, 128, 255, 255}, 2, "centre");
}

TEST_P(GlRendererTest, filtered_edge_of_a_sprite_has_no_dark_fringe) {
    // Opaque white next to a transparent black texel, stretched over the screen: the
    // filtered ramp between them must fade white into the blue, never darken it.
    Image edge{2, 1, {255, 255, 255, 255, 0, 0, 0, 0}};
    const TextureId t = r.create_texture(edge, false);
    DrawList l = list_16x9();
    l.quads.push_back(quad(0, 0, 16, 9, t));
    const Image img = render(l);
    int ramp = 0;
    for (int x = 0; x < kW; ++x) {
        const Rgba p = at(img, x, 36);
        // White and the background both have full blue, so any loss of it is the black texel's
        // colour leaking in. Filtering colour and alpha separately would give 0.5 * 0.5 + 0.5 =
        // 0.75 halfway along, a blue of about 191.
        ASSERT_GE(p.b, 253) << "x " << x;
        ASSERT_NEAR(p.r, p.g, 1) << "x " << x;
        // Each texel is 64 columns wide, so the blend runs between the texel centres near columns
        // 32 and 96. The limits leave out its nearly flat ends.
        ramp += p.r > 10 && p.r < 245;
    }
    EXPECT_GT(ramp, 20);  // really filtered, not a hard step
}

TEST_P(GlRendererTest, a_coverage_texture_draws_what_its_white_image_draws_in_half_the_bytes) {
    // Glyph-like coverage: white with every alpha, filtered and tinted over blue, drawn as the
    // straight image and as coverage; every pixel must agree.
    Image glyph{16, 16, {}};
    // 37 is odd, so i * 37 modulo 256 takes each value from 0 to 255 once. Neighbouring texels
    // differ strongly, which makes the filtering matter.
    for (int i = 0; i < 256; ++i) glyph.rgba.insert(glyph.rgba.end(), {255, 255, 255, static_cast<std::uint8_t>((i * 37) % 256)});
    const TextureId straight = r.create_texture(glyph, false);
    const TextureId coverage = r.create_texture(glyph, false, true, GlRenderer::Alpha::coverage);
    ASSERT_NE(coverage, 0u) << r.last_error();
    EXPECT_EQ(r.texture_bytes(straight), 16u * 16 * 4);
    // Two bytes per texel against four: 512 against 1024. Id 0 stands for no texture and owns no
    // bytes.
    EXPECT_EQ(r.texture_bytes(coverage), 16u * 16 * 2);
    EXPECT_EQ(r.texture_bytes(0), 0u);
    // Covers no tint, an opaque colour and a colour with half alpha, so both the colour and the
    // alpha path of the tint are compared.
    for (const Color tint : {Color{1, 1, 1, 1}, Color{0.8f, 0.25f, 0.1f, 1}, Color{0.35f, 0.35f, 0.35f, 0.5f}}) {
        Image seen[2];
        for (int k = 0; k < 2; ++k) {
            DrawList l = list_16x9();
            // Stretched and off the pixel grid: filtered between texels.
            l.quads.push_back(quad(1.3f, 0.7f, 14.1f, 8.2f, k ? coverage : straight, tint));
            seen[k] = render(l);
        }
        EXPECT_EQ(seen[0].rgba, seen[1].rgba) << "tint " << tint.r << "," << tint.g << "," << tint.b << "," << tint.a;
    }
}

TEST_P(GlRendererTest, image_top_row_shows_at_the_top_of_the_quad) {
    Image two_rows{1, 2, {255, 0, 0, 255, 0, 255, 0, 255}};
    // With the last argument false each texel fills its half of the screen unmixed, which is why
    // the colours below can be checked with no tolerance.
    const TextureId t = r.create_texture(two_rows, false, false);
    DrawList l = list_16x9();
    l.quads.push_back(quad(0, 0, 16, 9, t));
    const Image img = render(l);
    expect_near(at(img, 64, 5), {255, 0, 0, 255}, 0, "top");
    expect_near(at(img, 64, 66), {0, 255, 0, 255}, 0, "bottom");
}

TEST_P(GlRendererTest, repeating_texture_wraps_uvs_beyond_one) {
    Image two{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};  // red | green
    const TextureId t = r.create_texture(two, true, false);
    ASSERT_NE(t, 0u) << r.last_error();
    DrawList l = list_16x9();
    DrawQuad q = quad(0, 0, 16, 9, t);
    for (Vec2& uv : q.uv) uv.x += 0.5f;  // u from 0.5 to 1.5: green, then red again
    l.quads.push_back(q);
    // Column 16 has u = 0.5 + 16 / 128 = 0.625, in the green half. Column 112 has 0.5 + 112 / 128
    // = 1.375, which wraps to 0.375 and lands in the red half.
    const Image img = render(l);
    expect_near(at(img, 16, 36), {0, 255, 0, 255}, 0, "left half");
    expect_near(at(img, 112, 36), {255, 0, 0, 255}, 0, "right half wrapped");
}

TEST_P(GlRendererTest, clamped_texture_repeats_its_edge_texel_instead) {
    Image two{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};
    const TextureId t = r.create_texture(two, false, false);
    DrawList l = list_16x9();
    DrawQuad q = quad(0, 0, 16, 9, t);
    for (Vec2& uv : q.uv) uv.x += 0.5f;
    l.quads.push_back(q);
    // Same uvs as in the repeating test, but here u = 1.375 is held at the right edge, where the
    // texel is green.
    expect_near(at(render(l), 112, 36), {0, 255, 0, 255}, 0, "right half clamped");
}

// A scene's load fills a released page's texture with the next page: the id stays, the new
// pixels and wrap mode draw, and another size gets storage of its own.
TEST_P(GlRendererTest, a_texture_filled_again_draws_its_new_image_and_wrap_mode) {
    const Image red_green{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}}, blue_white{2, 1, {0, 0, 255, 255, 255, 255, 255, 255}};
    const TextureId t = r.create_texture(red_green, false, false, GlRenderer::Alpha::premultiplied);
    ASSERT_NE(t, 0u) << r.last_error();
    ASSERT_TRUE(r.refill_texture(t, blue_white, true, GlRenderer::Alpha::premultiplied)) << r.last_error();
    DrawList l = list_16x9();
    DrawQuad q = quad(0, 0, 16, 9, t);
    for (Vec2& uv : q.uv) uv.x += 0.5f;  // u from 0.5 to 1.5: white, then blue again if it wraps
    l.quads.push_back(q);
    Image img = render(l);
    expect_near(at(img, 16, 36), {255, 255, 255, 255}, 0, "the new image");
    expect_near(at(img, 112, 36), {0, 0, 255, 255}, 0, "wrapped, as the new page asks");
    EXPECT_EQ(r.texture_bytes(t), 8u);

    ASSERT_TRUE(r.refill_texture(t, solid(4, 2, {0, 255, 0, 255}), false, GlRenderer::Alpha::premultiplied)) << r.last_error();
    EXPECT_EQ(r.texture_size(t).x, 4);
    EXPECT_EQ(r.texture_bytes(t), 32u);
    expect_near(at(render(l), 112, 36), {0, 255, 0, 255}, 0, "another size, clamped");

    EXPECT_FALSE(r.refill_texture(t, solid(3, 3, {1, 2, 3, 255}), true)) << "a repeating image must be a power of two";
    EXPECT_EQ(r.texture_size(t).x, 4) << "a refused fill leaves the texture as it was";
    r.destroy_texture(t);
    EXPECT_FALSE(r.refill_texture(t, blue_white, true));
}

// Anything that changes a pixel (a quad's place, colour or texture, the view, the clear colour,
// the viewport, a texture's pixels) makes the next frame differ; the same list again does not.
TEST_P(GlRendererTest, the_same_picture_is_told_apart_from_any_change_to_it) {
    const TextureId t = r.create_texture(solid(2, 2, {255, 0, 0, 255}), false);
    ASSERT_NE(t, 0u) << r.last_error();
    DrawList base = list_16x9();
    base.quads.push_back(quad(0, 0, 8, 9, t));
    base.quads.push_back(quad(8, 0, 16, 9, 0));
    struct Case {
        const char* name;
        std::function<void(DrawList&)> change;
        int w = kW, h = kH;
    };
    const Case cases[] = {
        {"nothing", [](DrawList&) {}},
        {"a corner moved", [](DrawList& l) { l.quads[1].corners[2].x += 0.001f; }},
        {"a uv", [](DrawList& l) { l.quads[0].uv[0].y = 0.5f; }},
        {"a tint", [](DrawList& l) { l.quads[1].tint.a = 0.99f; }},
        {"a texture", [t](DrawList& l) { l.quads[1].texture = t; }},
        {"opaque", [](DrawList& l) { l.quads[0].opaque = !l.quads[0].opaque; }},
        {"one quad more", [](DrawList& l) { l.quads.push_back(l.quads[0]); }},
        {"one quad fewer", [](DrawList& l) { l.quads.pop_back(); }},
        {"the view", [](DrawList& l) { l.left = 0.5f; }},
        {"the clear colour", [](DrawList& l) { l.clear.g = 0.1f; }},
        {"the viewport", [](DrawList&) {}, kW, kH - 1},
    };
    EXPECT_FALSE(r.would_draw_the_same(base, kW, kH)) << "nothing drawn yet";
    for (const Case& c : cases) {
        r.draw(base, kW, kH);
        DrawList next = base;
        c.change(next);
        EXPECT_EQ(r.would_draw_the_same(next, c.w, c.h), std::string(c.name) == "nothing") << c.name;
    }
    r.draw(base, kW, kH);
    ASSERT_TRUE(r.refill_texture(t, solid(2, 2, {0, 0, 255, 255}), false));
    EXPECT_FALSE(r.would_draw_the_same(base, kW, kH)) << "a texture filled again";
    r.draw(base, kW, kH);
    const TextureId other = r.create_texture(solid(1, 1, {0, 0, 0, 255}), false);
    EXPECT_FALSE(r.would_draw_the_same(base, kW, kH)) << "a texture made (it may fill a released one's place)";
    r.draw(base, kW, kH);
    r.destroy_texture(other);
    EXPECT_FALSE(r.would_draw_the_same(base, kW, kH)) << "a texture destroyed";
    r.draw(base, kW, kH);
    r.forget_last_drawn();
    EXPECT_FALSE(r.would_draw_the_same(base, kW, kH)) << "forgotten";
}

TEST_P(GlRendererTest, bad_textures_are_refused_with_a_reason) {
    struct Case {
        const char* name;
        Image image;
        bool repeat;
        const char* reason;
    };
    // Each image breaks one rule only. The huge one has the right buffer size, 65536 * 4 bytes, so
    // nothing but the size limit can refuse it, and 3 x 4 is refused because it asks to repeat.
    const Case cases[] = {
        {"empty", Image{}, false, "no pixels"},
        {"short buffer", Image{4, 4, std::vector<std::uint8_t>(10)}, false, "wrong buffer size"},
        {"repeat 3x4", solid(3, 4, {255, 255, 255, 255}), true, "power of two"},
        {"huge", Image{1 << 16, 1, std::vector<std::uint8_t>(std::size_t{4} << 16)}, false, "larger than"},
    };
    for (const Case& c : cases) {
        // 0 is both the failure result and the id for untextured quads, so a caller that ignores a
        // failure still gets something drawable.
        EXPECT_EQ(r.create_texture(c.image, c.repeat), 0u) << c.name;
        EXPECT_NE(r.last_error().find(c.reason), std::string::npos) << c.name << ": " << r.last_error();
    }
    // Non-power-of-two is fine when clamped.
    EXPECT_NE(r.create_texture(solid(3, 5, {1, 2, 3, 255}), false), 0u) << r.last_error();
}

// A destroyed texture's slot takes the next one: its old id must find nothing, neither to
// draw, to measure, to update nor to destroy the texture now living there.
TEST_P(GlRendererTest, unknown_and_destroyed_textures_draw_white) {
    const TextureId t = r.create_texture(solid(2, 2, {255, 0, 0, 255}), false);
    EXPECT_EQ(r.texture_size(t).x, 2);
    r.destroy_texture(t);
    EXPECT_EQ(r.texture_size(t).x, 0);
    const TextureId next = r.create_texture(solid(4, 4, {0, 0, 255, 255}), false);
    ASSERT_NE(next, 0u) << r.last_error();
    EXPECT_NE(next, t);
    EXPECT_EQ(r.texture_size(t).x, 0);
    EXPECT_EQ(r.texture_bytes(t), 0u);
    EXPECT_FALSE(r.update_texture(t, solid(4, 4, {0, 255, 0, 255})));
    r.destroy_texture(t);
    EXPECT_EQ(r.texture_size(next).x, 4) << "the old id destroyed the texture in its slot";
    DrawList l = list_16x9();
    l.quads.push_back(quad(0, 0, 5, 9, t, {1, 1, 0, 1}));
    l.quads.push_back(quad(5, 0, 10, 9, 999, {0, 1, 1, 1}));
    l.quads.push_back(quad(10, 0, 16, 9, next));
    const Image img = render(l);
    expect_near(at(img, 20, 36), {255, 255, 0, 255}, 0, "destroyed");
    expect_near(at(img, 60, 36), {0, 255, 255, 255}, 0, "unknown");
    expect_near(at(img, 110, 36), {0, 0, 255, 255}, 0, "the slot's next texture");
}

// Pages come and go all run (a scene's upload ahead, the next load's release): the table of
// textures stays the size of the most held at once, so making one in play allocates nothing.
TEST_P(GlRendererTest, textures_made_and_destroyed_again_and_again_allocate_nothing) {
    const Image pixels = solid(2, 2, {255, 255, 255, 255});
    std::vector<TextureId> held;
    held.reserve(8);
    std::set<TextureId> ids;
    for (int round = 0; round < 200; ++round) {
        const long before = g_allocations;
        while (held.size() < 3) held.push_back(r.create_texture(pixels, false));
        r.destroy_texture(held.front());
        const long made = g_allocations - before;
        if (round > 0) {
            EXPECT_EQ(made, 0) << "round " << round;
        }
        ids.insert(held.begin(), held.end());
        held.erase(held.begin());
    }
    EXPECT_EQ(ids.size(), 202u) << "every texture had an id of its own";
    EXPECT_EQ(r.texture_bytes(), 4u + 2 * 16) << "the white texture and the two held";
}

TEST_P(GlRendererTest, consecutive_quads_on_one_texture_share_a_draw_call) {
    // Two textures with equal pixels: a batch has to split on the id, not on what the texture
    // looks like.
    const TextureId a = r.create_texture(solid(2, 2, {255, 255, 255, 255}), false);
    const TextureId b = r.create_texture(solid(2, 2, {255, 255, 255, 255}), false);
    struct Case {
        const char* name;
        int quads;
        // Chooses the texture for quad i. The lambdas in the table capture nothing, so they
        // convert to this plain function pointer.
        TextureId (*pick)(int i, TextureId a, TextureId b);
        int draw_calls;
    };
    // Ids 0 and 777 both end up as the white texture, so alternating them still makes one run. The
    // longest list fills one batch and leaves 5 quads for a second call.
    const Case cases[] = {
        {"empty", 0, [](int, TextureId a, TextureId) { return a; }, 0},
        {"one texture", 100, [](int, TextureId a, TextureId) { return a; }, 1},
        {"alternating", 100, [](int i, TextureId a, TextureId b) { return i % 2 ? b : a; }, 100},
        {"two runs", 100, [](int i, TextureId a, TextureId b) { return i < 40 ? a : b; }, 2},
        {"untextured and unknown alike", 100, [](int i, TextureId, TextureId) { return TextureId(i % 2 ? 0 : 777); }, 1},
        {"longer than one batch", GlRenderer::kMaxBatchQuads + 5, [](int, TextureId a, TextureId) { return a; }, 2},
    };
    for (const Case& c : cases) {
        DrawList l = list_16x9();
        for (int i = 0; i < c.quads; ++i) l.quads.push_back(quad(0, 0, 1, 1, c.pick(i, a, b), {1, 0, 0, 1}));
        // The last quad becomes green in the top right corner, columns 120 to 127 and rows 0 to 7.
        // It keeps the texture its case picked, so the number of runs does not change.
        if (c.quads > 0) l.quads.back() = quad(15, 8, 16, 9, c.pick(c.quads - 1, a, b), {0, 1, 0, 1});
        const Image img = render(l);
        EXPECT_EQ(r.last_draw_calls(), c.draw_calls) << c.name;
        if (c.quads > 0) {  // the last quad of the last batch really was drawn
            expect_near(at(img, 0, 71), {255, 0, 0, 255}, 0, c.name);
            expect_near(at(img, 127, 0), {0, 255, 0, 255}, 0, c.name);
        }
    }
}

// Opaque quads skip blending; the picture must not change, and batches split only where
// the blending state does.
TEST_P(GlRendererTest, opaque_quads_draw_the_same_picture_without_blending) {
    const TextureId solid_red = r.create_texture(solid(2, 2, {255, 0, 0, 255}), false);
    const TextureId see_through = r.create_texture(solid(2, 2, {255, 255, 255, 128}), false);
    DrawList l = list_16x9();
    l.quads.push_back(quad(0, 0, 16, 9, see_through));     // blended over the clear colour
    l.quads.push_back(quad(0, 0, 8, 9, solid_red));        // opaque
    l.quads.push_back(quad(2, 0, 6, 9, solid_red));        // opaque, same run
    l.quads.push_back(quad(10, 0, 14, 9, solid_red, {1, 1, 1, 0.5f}));  // same texture, half tint: blended
    l.quads.push_back(quad(4, 0, 12, 9, see_through));     // blended again, over red and the rest
    const Image blended = render(l);
    const int blended_calls = r.last_draw_calls();
    // Only quads whose texture and tint both have full alpha may be marked; with anything less,
    // skipping the blend would change the picture.
    l.quads[1].opaque = l.quads[2].opaque = true;
    const Image opaque = render(l);
    EXPECT_EQ(opaque.rgba, blended.rgba) << "a quad marked opaque changed the picture";
    // Unmarked, the runs are see-through, three reds, see-through. Marking two reds cuts the
    // middle run into an opaque pair and a blended single, giving 4.
    EXPECT_EQ(blended_calls, 3);
    EXPECT_EQ(r.last_draw_calls(), 4) << "the opaque pair is one batch, split from the blended red";
    // Column 40 is x = 5, under both opaque reds and the last see-through quad, so it shows that
    // blending was switched back on after the opaque batch.
    expect_near(at(opaque, 40, 36), {255, 128, 128, 255}, 2, "see-through white over the opaque red");
}

TEST_P(GlRendererTest, steady_state_frames_allocate_nothing) {
    const TextureId a = r.create_texture(solid(2, 2, {255, 255, 255, 255}), false);
    for (const bool keeps : {false, true}) {
        r.framebuffer_keeps_pixels(keeps);
        DrawList l = list_16x9();
        for (int i = 0; i < 500; ++i) l.quads.push_back(quad(0, 0, 1, 1, i % 3 ? a : 0));
        r.draw(l, kW, kH);  // warm-up: buffers grow to this frame's size
        const long before = g_allocations;
        for (int frame = 0; frame < 3; ++frame) {
            l.quads.resize(frame == 1 ? 200 : 500);  // fewer quads reuse the same buffers
            l.quads[7].corners[2].x = 2.0f + static_cast<float>(frame);  // and a quad moves
            r.draw(l, kW, kH);
        }
        EXPECT_EQ(g_allocations - before, 0) << (keeps ? "kept pixels" : "whole");
    }
}

// With a framebuffer that keeps its pixels each draw redraws only where the quads changed:
// every picture of a run of changes must equal the same list drawn whole, to the byte, while
// a small change redraws a small part.
TEST_P(GlRendererTest, kept_pixels_redraw_only_the_changes_and_give_the_whole_picture) {
    const TextureId backdrop = r.create_texture(solid(4, 4, {40, 160, 60, 255}), false);
    const TextureId glass = r.create_texture(solid(2, 2, {255, 255, 255, 100}), false);
    DrawList l = list_16x9();
    l.quads.push_back(quad(0, 0, 16, 9, backdrop));
    l.quads.back().opaque = true;
    l.quads.push_back(quad(1, 1, 4, 4, 0, {1, 0, 0, 1}));
    l.quads.push_back(quad(3, 2, 9, 6, glass));
    l.quads.push_back(quad(10, 5, 12, 8, 0, {0, 0, 1, 0.5f}));
    DrawQuad turned = quad(12, 1, 15, 3, glass, {1, 1, 0, 1});
    for (Vec2& c : turned.corners) c = {c.x + 0.3f * (c.y - 2), c.y - 0.3f * (c.x - 13.5f)};
    l.quads.push_back(turned);
    struct Step {
        const char* name;
        std::function<void(DrawList&)> change;
        double most_redrawn;  // of the viewport's pixels
    };
    const Step steps[] = {
        {"nothing", [](DrawList&) {}, 0},
        {"a quad moved a little", [](DrawList& d) { for (Vec2& c : d.quads[1].corners) c.x += 0.3f; }, 0.15},
        {"a see-through tint", [](DrawList& d) { d.quads[2].tint.a = 0.6f; }, 0.25},
        {"a uv", [](DrawList& d) { d.quads[4].uv[2].x = 0.5f; }, 0.1},
        {"a quad came", [](DrawList& d) { d.quads.insert(d.quads.begin() + 2, quad(6, 6, 7, 7, 0, {0, 1, 1, 1})); }, 0.05},
        {"a quad went", [](DrawList& d) { d.quads.erase(d.quads.begin() + 3); }, 0.25},
        {"two swapped", [](DrawList& d) { std::swap(d.quads[1], d.quads[2]); }, 0.3},
        {"two far apart moved", [](DrawList& d) {
             for (Vec2& c : d.quads[1].corners) c.y -= 0.5f;
             for (Vec2& c : d.quads.back().corners) c.x += 0.5f;
         }, 0.3},
        {"off the edge", [](DrawList& d) { for (Vec2& c : d.quads.back().corners) c.x += 3; }, 0.15},
        {"the backdrop's tint", [](DrawList& d) { d.quads[0].tint.g = 0.5f; }, 1},
        {"the view", [](DrawList& d) { d.left = 0.5f, d.right = 16.5f; }, 1},
    };
    r.framebuffer_keeps_pixels(true);
    r.draw(l, kW, kH);
    for (const Step& s : steps) {
        s.change(l);
        r.draw(l, kW, kH);
        const double redrawn = static_cast<double>(r.last_damage().whole() ? kW * kH : r.last_damage().area()) / (kW * kH);
        EXPECT_LE(redrawn, s.most_redrawn) << s.name;
        const Image kept = r.read_pixels(kW, kH);
        r.forget_last_drawn();
        const Image whole = render(l);
        EXPECT_TRUE(r.last_damage().whole()) << s.name;
        EXPECT_EQ(kept.rgba, whole.rgba) << s.name;
    }
}

TEST_P(GlRendererTest, empty_or_degenerate_camera_only_clears) {
    DrawList l = list_16x9({0, 1, 0, 1});
    // The camera has no width, and mapping x to the screen would divide by right - left = 0. The
    // list still holds a red quad, so zero draw calls come from the camera and not from an empty
    // list.
    l.right = l.left;
    l.quads.push_back(quad(0, 0, 16, 9, 0, {1, 0, 0, 1}));
    const Image img = render(l);
    expect_near(at(img, 64, 36), {0, 255, 0, 255}, 0, "cleared");
    EXPECT_EQ(r.last_draw_calls(), 0);
}

TEST_P(GlRendererTest, release_then_init_again_draws) {
    // The context stays current throughout; only the renderer's own objects go and come back.
    // TearDown then releases the second set.
    r.release();
    EXPECT_FALSE(r.ready());
    std::string error;
    ASSERT_TRUE(r.init(error)) << error;
    DrawList l = list_16x9();
    l.quads.push_back(quad(0, 0, 16, 9, 0, {1, 0, 0, 1}));
    expect_near(at(render(l), 1, 1), {255, 0, 0, 255}, 0, "after re-init");
}

// The lambda supplies the name suffix, as in later_quads_draw_on_top/es2. PrintTo's text would not
// do, because test names may not contain spaces or dots.
INSTANTIATE_TEST_SUITE_P(Contexts, GlRendererTest, ::testing::Values(Api::es2, Api::gl21),
                         [](const auto& info) { return info.param == Api::es2 ? "es2" : "gl21"; });

}  // namespace
}  // namespace eng
