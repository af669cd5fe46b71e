// The SDL2 main loop: window and context, input to pointer events, the clock, screenshots.
#include <SDL.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/desktop/box_present.h"
#include "platform/desktop/desktop.h"

namespace eng {

namespace {

constexpr double kFixedStep = 1.0 / 60.0;
constexpr double kMaxStep = 0.1;  // after a stall the game jumps at most this far

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }

    // One attempt at a window with the given context; the window is made again for each API
    // because on EGL and GLX the surface's config depends on the API asked for.
    bool open(const DesktopOptions& o, bool es) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.headless) flags |= SDL_WINDOW_HIDDEN;
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
        if (!window) return false;
        context = SDL_GL_CreateContext(window);
        if (!context) {
            SDL_DestroyWindow(window);
            window = nullptr;
            return false;
        }
        return true;
    }
};

// Mouse and the first finger, merged into the one pointer the game sees.
class Pointer {
public:
    explicit Pointer(ShellGame& game) : game_(game) {}

    // Returns true when the event was pointer input (used or ignored).
    bool handle(const SDL_Event& e, SDL_Window* window) {
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as synthetic mouse events; the finger path handles them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || owner_ != Owner::none)
                return true;
            owner_ = Owner::mouse;
            send(PointerEvent::Kind::down, mouse_px(window, e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && owner_ == Owner::mouse)
                send(PointerEvent::Kind::move, mouse_px(window, e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && owner_ == Owner::mouse) {
                owner_ = Owner::none;
                send(PointerEvent::Kind::up, mouse_px(window, e.button.x, e.button.y));
            }
            return true;
        case SDL_FINGERDOWN:
            // And with SDL_MOUSE_TOUCH_EVENTS the mouse also arrives as a finger.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || owner_ != Owner::none) return true;
            owner_ = Owner::finger;
            finger_ = e.tfinger.fingerId;
            send(PointerEvent::Kind::down, finger_px(window, e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            if (owner_ == Owner::finger && e.tfinger.fingerId == finger_ && e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                send(PointerEvent::Kind::move, finger_px(window, e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            if (owner_ == Owner::finger && e.tfinger.fingerId == finger_ && e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                owner_ = Owner::none;
                send(PointerEvent::Kind::up, finger_px(window, e.tfinger.x, e.tfinger.y));
            }
            return true;
        default:
            return false;
        }
    }

    // Focus went elsewhere mid-drag: the release may never reach us, so end the drag here.
    void cancel() {
        if (owner_ == Owner::none) return;
        owner_ = Owner::none;
        send(PointerEvent::Kind::up, last_);
    }

private:
    enum class Owner { none, mouse, finger };

    void send(PointerEvent::Kind kind, Vec2 px) {
        last_ = px;
        game_.on_pointer(PointerEvent{kind, px});
    }
    // Mouse positions are in window points; on high-DPI screens the drawable has more pixels.
    static Vec2 mouse_px(SDL_Window* w, int x, int y) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
        return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
    }
    static Vec2 finger_px(SDL_Window* w, float x, float y) {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        return {x * static_cast<float>(dw), y * static_cast<float>(dh)};
    }

    ShellGame& game_;
    Owner owner_ = Owner::none;
    SDL_FingerID finger_ = 0;
    Vec2 last_;
};

// A window's frames are paced to its display's rate (60 a second when the display does not
// say) by the clock, whether or not the driver waits for vsync: the offscreen driver, some
// desktops and every frame that presents nothing new would otherwise run thousands a second.
// A little short of the rate, so that a driver that does wait is never made to miss a vblank.
std::chrono::nanoseconds frame_period(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    return std::chrono::nanoseconds(static_cast<long long>(0.98e9 / hz));
}

bool save_screenshot(GlRenderer& renderer, SDL_Window* window, const std::string& path) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    Image shot = renderer.read_pixels(w, h);
    for (std::size_t i = 3; i < shot.rgba.size(); i += 4) shot.rgba[i] = 255;  // the screen has no holes
    std::string error;
    if (!write_png(path, shot, error)) {
        std::fprintf(stderr, "desktop: screenshot: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Opens the window with a GLES 2 context, or desktop GL 2.1 when no ES driver is there (it
// runs the same shaders). Vsync paces a real window where the driver offers it; the clock
// paces every window.
bool open_gl_window(Window& win, const DesktopOptions& o) {
    bool opened = !o.force_compat_gl && win.open(o, true);
    if (!opened) opened = win.open(o, false);
    if (!opened) {
        std::fprintf(stderr, "desktop: no OpenGL ES 2 or OpenGL 2.1 context: %s\n", SDL_GetError());
        return false;
    }
    if (o.headless || SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    std::fprintf(stderr, "desktop: %s on %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// What the window events say. The game runs while its window is shown and has the focus;
// otherwise its clock and its sound stand still, as a hidden browser page's do. A headless run
// has no one to look away: only minimising stops it.
struct WindowState {
    bool headless;
    bool minimised = false, hidden = false, focused = true, active = true;
    bool picture_lost = true;  // the window shows nothing of ours yet

    // True when the event changed whether the game runs.
    bool on_event(Uint8 event) {
        switch (event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: picture_lost = true; break;  // draw it anew
        case SDL_WINDOWEVENT_MINIMIZED: minimised = true; break;
        case SDL_WINDOWEVENT_HIDDEN: hidden = true; break;
        case SDL_WINDOWEVENT_SHOWN: hidden = false, minimised = false, picture_lost = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised = false, picture_lost = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
        default: break;
        }
        const bool now = !minimised && (headless || (focused && !hidden));
        if (now == active) return false;
        active = now;
        return true;
    }
};

// The game's clock: fixed steps that never drift over long runs, or the real time between
// frames (at most kMaxStep).
struct GameClock {
    bool fixed;
    long long fixed_frames = 0;
    double game_time = 0;

    double step(double elapsed) {
        double dt;
        if (fixed) {
            ++fixed_frames;
            dt = static_cast<double>(fixed_frames) * kFixedStep - game_time;
        } else {
            dt = std::clamp(elapsed, 0.0, kMaxStep);
        }
        game_time += dt;
        return dt;
    }
};

// Escape and Back go to the game; F11 switches full screen.
void on_key(const SDL_KeyboardEvent& key, SDL_Window* window, ShellGame& game) {
    if (key.repeat) return;
    if (key.keysym.sym == SDLK_ESCAPE || key.keysym.sym == SDLK_AC_BACK) {
        game.on_back();
    } else if (key.keysym.sym == SDLK_F11) {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

// Hands the waiting events on, to the pointer, the game and the window's state (a paused game
// sleeps on the queue instead of spinning); false once the window has been closed.
bool take_events(SDL_Window* sdl_window, WindowState& window, Pointer& pointer, ShellGame& game, Uint64& last_tick) {
    bool open = true;
    SDL_Event e;
    bool have = !window.active ? SDL_WaitEventTimeout(&e, 200) != 0 : SDL_PollEvent(&e) != 0;
    for (; have; have = SDL_PollEvent(&e) != 0) {
        if (pointer.handle(e, sdl_window)) continue;
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_KEYDOWN) on_key(e.key, sdl_window, game);
        if (e.type == SDL_WINDOWEVENT && window.on_event(e.window.event)) {
            if (!window.active) pointer.cancel();
            if (window.active) last_tick = SDL_GetPerformanceCounter();  // restart the clock
            game.on_focus(window.active);
        }
    }
    return open;
}

// The run's frame counts: to the caller that asked (the benchmarks), and to stderr with
// TOYTRAIN_FRAME_STATS set.
void report(FrameStats& stats, std::chrono::steady_clock::time_point started, const DesktopOptions& o) {
    stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (o.stats) *o.stats = stats;
    if (std::getenv("TOYTRAIN_FRAME_STATS"))
        std::fprintf(stderr, "desktop: %lld frames run, %lld presented, in %.2f s\n", stats.run, stats.presented, stats.seconds);
}

// Closed by the user before the last frame was shot: that frame went with the swap, so it is
// drawn again for the shot.
bool shoot_again(GlRenderer& renderer, SDL_Window* window, const DrawList& list, const std::string& path) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    renderer.draw(list, w, h);
    return save_screenshot(renderer, window, path);
}

int run(const std::function<ShellGame&()>& made_game, const DesktopOptions& o) {
    Window win;
    if (!open_gl_window(win, o)) return 1;

    GlRenderer renderer;
    std::string error;
    if (!renderer.init(error)) {
        std::fprintf(stderr, "desktop: renderer: %s\n", error.c_str());
        return 1;
    }
    ShellGame& game = made_game();
    game.on_renderer_ready(renderer);

    Pointer pointer(game);
    DrawList list;
    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last_tick = SDL_GetPerformanceCounter();
    GameClock clock{o.headless || o.fixed_step};
    FrameStats stats;
    // Headless runs as fast as it can and draws every frame (tests and benchmarks time them).
    const bool window_shown = !o.headless;
    const BoxPresent boxes = window_shown ? BoxPresent::on_current_context() : BoxPresent();
    renderer.framebuffer_keeps_pixels(boxes.available());
    if (boxes.available()) std::fprintf(stderr, "desktop: presenting the changed boxes of each frame (GLX_MESA_copy_sub_buffer)\n");
    const auto period = frame_period(win.window);
    const auto started = std::chrono::steady_clock::now();
    auto frame_start = started;
    WindowState window{o.headless};
    bool running = true, shot_taken = false;
    int status = 0;

    while (running) {
        if (window_shown) {
            std::this_thread::sleep_until(frame_start + period);
            frame_start = std::chrono::steady_clock::now();
        }
        if (!take_events(win.window, window, pointer, game, last_tick)) running = false;
        const Uint64 tick = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(tick - last_tick) / ticks_per_second;
        last_tick = tick;
        if (!running || !window.active) continue;  // the game's clock stands still while paused
        const double dt = clock.step(elapsed);

        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(win.window, &w, &h);
        list.clear_quads();
        const bool go_on = game.frame(static_cast<float>(dt), w, h, list);
        ++stats.run;
        if (go_on && !game.frame_shown()) continue;
        const bool out_of_time = o.seconds_limit > 0 && clock.game_time >= o.seconds_limit - 1e-9;
        // Nothing on screen moved or changed: the window keeps the picture it shows.
        if (window_shown && go_on && !out_of_time && !window.picture_lost && renderer.would_draw_the_same(list, w, h)) continue;
        if (window.picture_lost) renderer.forget_last_drawn();  // the window shows none of it
        renderer.draw(list, w, h);
        window.picture_lost = false;
        ++stats.presented;
        if (!go_on || out_of_time) {
            running = false;
            // The back buffer still holds this frame until the swap.
            if (!o.screenshot_path.empty()) {
                shot_taken = true;
                if (!save_screenshot(renderer, win.window, o.screenshot_path)) status = 1;
            }
        }
        if (boxes.available()) boxes.present(renderer.last_damage(), w, h);
        else SDL_GL_SwapWindow(win.window);
        // Headless nothing paces the loop: without a wait the software renderer queues frame
        // after frame (megabytes a second) and frame times measure only the queueing.
        if (o.headless) glFinish();
    }

    report(stats, started, o);
    if (!o.screenshot_path.empty() && !shot_taken && !shoot_again(renderer, win.window, list, o.screenshot_path))
        status = 1;
    renderer.release();
    return status;
}

}  // namespace

int run_desktop(ShellGame& game, const DesktopOptions& options) {
    return run_desktop([&game]() -> ShellGame& { return game; }, options);
}

int run_desktop(const std::function<ShellGame&()>& game, const DesktopOptions& options) {
    if (options.headless) {
        // Override: an SDL_VIDEODRIVER=x11 left in the environment must not open a real window.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "desktop: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    const int status = run(game, options);
    SDL_Quit();
    return status;
}

}  // namespace eng
