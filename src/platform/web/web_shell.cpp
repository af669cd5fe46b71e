// The browser main loop: canvas and WebGL context, mouse and touch to pointer events, the
// clock, page visibility.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/gl_renderer.h"
#include "platform/base/log.h"
#include "platform/web/web.h"

namespace eng {

namespace {

constexpr double kFixedStep = 1.0 / 60.0;
constexpr double kMaxStep = 0.1;  // after a stall (or a hidden tab) the game jumps at most this far

// The page shows its own loading, error and goodbye screens; index.html defines the hook.
EM_JS(void, page_state, (const char* state, const char* detail), {
    if (Module["toytrainPage"]) Module["toytrainPage"](UTF8ToString(state), UTF8ToString(detail));
});

// The page may start the game before the files of its first picture (the logo's pages) are
// here, so that the game sets itself up while they come: no frame runs until they are.
EM_JS(int, first_picture_ready, (), {
    return Module["toytrainFirstPictureReady"] ? (Module["toytrainFirstPictureReady"]() ? 1 : 0) : 1;
});

EM_JS(double, canvas_left, (const char* selector), {
    var c = document.querySelector(UTF8ToString(selector));
    return c ? c.getBoundingClientRect().left : 0;
});

EM_JS(double, canvas_top, (const char* selector), {
    var c = document.querySelector(UTF8ToString(selector));
    return c ? c.getBoundingClientRect().top : 0;
});

struct Shell {
    ShellGame* game = nullptr;
    WebOptions options;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    GlRenderer renderer;
    DrawList list;

    int width_px = 0, height_px = 0;  // canvas backing store
    double css_w = 0, css_h = 0;      // canvas layout size
    float css_per_px = 1;

    enum class Owner { none, mouse, finger };
    Owner owner = Owner::none;
    long finger = 0;
    Vec2 last_px;

    double last_ms = -1;  // animation-frame time of the previous frame; -1 restarts the clock
    long long frames = 0;
    long long presented = 0;  // frames drawn: a picture that did not change is not drawn again
    bool shown_any = false;  // a frame has been drawn
    double game_time = 0;
    bool visible = true;
    bool running = false;
    bool audio_running = false;
};

Shell shell;

// The backing store follows the canvas's CSS size times devicePixelRatio, so the picture is
// sharp on phones and pointer pixels match drawing pixels.
void fit_canvas() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(shell.options.canvas.c_str(), &w, &h);
    const double dpr = std::max(emscripten_get_device_pixel_ratio(), 0.25);
    const int bw = std::max(1, static_cast<int>(std::lround(w * dpr)));
    const int bh = std::max(1, static_cast<int>(std::lround(h * dpr)));
    shell.css_w = w;
    shell.css_h = h;
    if (bw != shell.width_px || bh != shell.height_px) {
        emscripten_set_canvas_element_size(shell.options.canvas.c_str(), bw, bh);
        shell.width_px = bw;
        shell.height_px = bh;
    }
    shell.css_per_px = w > 0 ? static_cast<float>(w / bw) : 1.0f;
}

// Client (CSS) coordinates to canvas pixels, from the canvas's size as laid out now.
Vec2 client_to_px(double client_x, double client_y) {
    const char* c = shell.options.canvas.c_str();
    double w = 0, h = 0;
    emscripten_get_element_css_size(c, &w, &h);
    int bw = 0, bh = 0;
    emscripten_get_canvas_element_size(c, &bw, &bh);
    const double sx = w > 0 ? bw / w : 1, sy = h > 0 ? bh / h : 1;
    return {static_cast<float>((client_x - canvas_left(c)) * sx), static_cast<float>((client_y - canvas_top(c)) * sy)};
}

void send(PointerEvent::Kind kind, Vec2 px) {
    shell.last_px = px;
    shell.game->on_pointer(PointerEvent{kind, px});
}

// The page may only start sound inside a gesture: try on each one until it runs.
// The browser's Back, where a page can catch it: an entry of our own sits on top of the
// page's history; Back takes it (popstate), the game hears its Back, and the entry goes back
// on. Browsers skip entries made without the user's gesture, so it is made at the first one.
EM_JS(void, guard_browser_back, (), {
    if (Module["toytrainBackGuard"]) return;
    Module["toytrainBackGuard"] = true;
    history.pushState({toytrain : "back"}, "");
    addEventListener("popstate", function() {
        // Once the game has ended (the exit dialog's tick), Back goes where the browser would
        // have gone before the game took it: the guard entry is already gone, so one more.
        if (document.body.dataset.state === "ended") {
            history.back();
            return;
        }
        history.pushState({toytrain : "back"}, "");
        Module["ccall"]("toytrain_back", null, [], []);
    });
});

void gesture() {
    if (!shell.audio_running) shell.audio_running = resume_web_audio();
    guard_browser_back();
}

// A drag in progress when the page hides may never see its release: end it here.
void cancel_pointer() {
    if (shell.owner == Shell::Owner::none) return;
    shell.owner = Shell::Owner::none;
    send(PointerEvent::Kind::up, shell.last_px);
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (!shell.running) return EM_FALSE;
    const Vec2 px = client_to_px(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        gesture();
        if (e->button != 0 || shell.owner != Shell::Owner::none) return EM_TRUE;
        shell.owner = Shell::Owner::mouse;
        send(PointerEvent::Kind::down, px);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (shell.owner != Shell::Owner::mouse) return EM_FALSE;
        send(PointerEvent::Kind::move, px);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        gesture();
        if (e->button != 0 || shell.owner != Shell::Owner::mouse) return EM_FALSE;
        shell.owner = Shell::Owner::none;
        send(PointerEvent::Kind::up, px);
        return EM_TRUE;
    default:
        return EM_FALSE;
    }
}

// Only the first finger drives the pointer; others are ignored until it lifts. Returning
// EM_TRUE cancels the browser's own handling, so the page neither scrolls nor zooms and no
// mouse events are made up from the touches.
EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void*) {
    if (!shell.running) return EM_TRUE;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHEND) gesture();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const Vec2 px = client_to_px(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (shell.owner != Shell::Owner::none) continue;
            shell.owner = Shell::Owner::finger;
            shell.finger = t.identifier;
            send(PointerEvent::Kind::down, px);
        } else if (shell.owner == Shell::Owner::finger && t.identifier == shell.finger) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                send(PointerEvent::Kind::move, px);
            } else {  // end or cancel
                shell.owner = Shell::Owner::none;
                send(PointerEvent::Kind::up, type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? shell.last_px : px);
            }
        }
    }
    return EM_TRUE;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void toytrain_back() {
    if (shell.running) shell.game->on_back();
}

namespace {

EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void*) {
    if (!shell.running) return EM_FALSE;
    gesture();
    if (std::string(e->key) != "Escape") return EM_FALSE;  // other keys keep their browser meaning
    if (!e->repeat) shell.game->on_back();
    return EM_TRUE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    const bool now = !e->hidden;
    if (!shell.running || now == shell.visible) return EM_FALSE;
    shell.visible = now;
    if (!now) cancel_pointer();
    shell.last_ms = -1;  // hidden pages get no frames: the clock restarts when shown again
    shell.game->on_focus(now);
    return EM_FALSE;
}

// A lost context takes every texture with it; the store survives in localStorage, so the
// simplest whole recovery is to load the page again once the browser offers the context back.
EM_BOOL on_context_lost(int, const void*, void*) {
    log().error("web: the WebGL context was lost");
    return EM_TRUE;  // allows the browser to restore it
}

EM_BOOL on_context_restored(int, const void*, void*) {
    log().info("web: WebGL context restored: reloading the page");
    emscripten_run_script("window.location.reload()");
    return EM_TRUE;
}

void stop(const char* state, const char* detail) {
    shell.running = false;
    cancel_pointer();
    shell.game->on_focus(false);  // silences every voice: the page stays open
    shell.renderer.release();
    emscripten_webgl_make_context_current(0);
    emscripten_webgl_destroy_context(shell.context);
    shell.context = 0;
    page_state(state, detail);
}

EM_BOOL on_frame(double now_ms, void*) {
    if (!shell.running) return EM_FALSE;
    if (shell.frames == 0 && !first_picture_ready()) return EM_TRUE;  // the game's clock starts with its first frame
    fit_canvas();
    ++shell.frames;
    double dt;
    if (shell.options.fixed_step)
        dt = static_cast<double>(shell.frames) * kFixedStep - shell.game_time;  // no drift over long runs
    else
        dt = shell.last_ms < 0 ? kFixedStep : std::clamp((now_ms - shell.last_ms) / 1000.0, 0.0, kMaxStep);
    shell.last_ms = now_ms;
    shell.game_time += dt;

    shell.list.clear_quads();
    const bool go_on = shell.game->frame(static_cast<float>(dt), shell.width_px, shell.height_px, shell.list);
    if (go_on && !shell.game->frame_shown()) return EM_TRUE;  // the canvas keeps what it shows
    const bool out_of_time = shell.options.seconds_limit > 0 && shell.game_time >= shell.options.seconds_limit - 1e-9;
    // Nothing on screen moved or changed: an animation frame that draws nothing leaves the
    // canvas as it is, and the browser composites nothing new. A resized canvas was cleared,
    // and its new size makes the picture differ.
    if (go_on && !out_of_time && shell.renderer.would_draw_the_same(shell.list, shell.width_px, shell.height_px))
        return EM_TRUE;
    shell.renderer.draw(shell.list, shell.width_px, shell.height_px);
    ++shell.presented;
    if (!shell.shown_any) page_state("running", "");  // the first picture is up
    shell.shown_any = true;

    if (!go_on || out_of_time) {
        stop("ended", out_of_time ? "time" : "quit");
        return EM_FALSE;
    }
    return EM_TRUE;
}

}  // namespace

WebStatus web_status() {
    WebStatus s;
    s.running = shell.running;
    s.visible = shell.visible;
    s.frames = shell.frames;
    s.presented = shell.presented;
    s.game_time = shell.game_time;
    s.width_px = shell.width_px;
    s.height_px = shell.height_px;
    s.css_width = shell.css_w;
    s.css_height = shell.css_h;
    s.css_per_px = shell.css_per_px;
    s.audio_running = shell.audio_running;
    return s;
}

bool start_web(ShellGame& game, const WebOptions& options) {
    if (shell.game) {
        log().error("web: the shell is already started");
        return false;
    }
    shell.game = &game;
    shell.options = options;
    const char* canvas = shell.options.canvas.c_str();

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;              // the game covers every pixel; an opaque canvas composites faster
    attrs.depth = EM_FALSE;              // 2D, drawn in order
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_TRUE;           // rotated parts keep smooth edges
    attrs.premultipliedAlpha = EM_FALSE; // no alpha channel to premultiply
    // The canvas keeps its picture from one animation frame to the next, so the renderer
    // redraws only the boxes that changed.
    attrs.preserveDrawingBuffer = EM_TRUE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    shell.context = emscripten_webgl_create_context(canvas, &attrs);
    if (shell.context <= 0) {
        log().error("web: no WebGL context on " + shell.options.canvas);
        page_state("failed", "webgl");
        return false;
    }
    emscripten_webgl_make_context_current(shell.context);
    log().info(std::string("web: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    std::string error;
    if (!shell.renderer.init(error)) {
        log().error("web: renderer: " + error);
        page_state("failed", "renderer");
        return false;
    }
    shell.renderer.framebuffer_keeps_pixels(true);
    fit_canvas();
    game.on_renderer_ready(shell.renderer);

    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, on_mouse);
    // Moves and the release are followed outside the canvas too, as on the desktop.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_mouse);
    // A touch keeps its first target, so the canvas sees the whole of every touch it began.
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, on_touch);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, on_touch);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, on_touch);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, on_touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on_visibility);
    emscripten_set_webglcontextlost_callback(canvas, nullptr, EM_FALSE, on_context_lost);
    emscripten_set_webglcontextrestored_callback(canvas, nullptr, EM_FALSE, on_context_restored);

    EmscriptenVisibilityChangeEvent status;
    if (emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.hidden) {
        shell.visible = false;
        game.on_focus(false);
    }
    shell.running = true;
    emscripten_request_animation_frame_loop(on_frame, nullptr);
    return true;
}

}  // namespace eng
