// The SDL shell on the offscreen driver: clock, input mapping, focus, screenshots; and the
// desktop services.
#include <SDL.h>
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/desktop/desktop.h"
#include "platform/render/gl_renderer.h"
#include "support/gl_kept_loaded.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Per process, so two builds running their tests at once do not share files.
std::string temp_path(const std::string& name) {
    return testing::TempDir() + "ttw_" + std::to_string(getpid()) + "_" + name;
}

// Records what the shell says; `script` runs at the start of each frame and may push events.
struct RecordingGame : ShellGame {
    std::vector<PointerEvent> pointer;
    std::vector<bool> focus;
    std::vector<float> dts;
    std::vector<std::pair<int, int>> sizes;
    int backs = 0, renderer_ready = 0, frames_before_ready = 0;
    int quit_after = -1;  // frame count after which frame() returns false
    std::function<void(int frame)> script;
    std::function<void(DrawList&)> paint;
    std::vector<int> unseen;  // frames (from 1) the game says nobody is to see

    void on_pointer(const PointerEvent& e) override { pointer.push_back(e); }
    void on_back() override { ++backs; }
    void on_focus(bool active) override { focus.push_back(active); }
    void on_renderer_ready(GlRenderer& r) override {
        ++renderer_ready;
        frames_before_ready = static_cast<int>(dts.size());
        EXPECT_TRUE(r.ready());
    }
    bool frame(float dt, int w, int h, DrawList& out) override {
        EXPECT_TRUE(out.quads.empty());
        if (script) script(static_cast<int>(dts.size()));
        dts.push_back(dt);
        sizes.emplace_back(w, h);
        out.left = 0, out.right = 16, out.bottom = 0, out.top = 9;
        if (paint) paint(out);
        return quit_after < 0 || static_cast<int>(dts.size()) < quit_after;
    }
    bool frame_shown() const override {
        return std::find(unseen.begin(), unseen.end(), static_cast<int>(dts.size())) == unseen.end();
    }
};

DesktopOptions headless(double seconds = 0) {
    DesktopOptions o;
    o.headless = true;
    o.seconds_limit = seconds;
    o.width = 320;
    o.height = 180;
    return o;
}

Uint32 window_id() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w ? SDL_GetWindowID(w) : 0;
}

void push_mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = window_id(), e.motion.which = which, e.motion.x = x, e.motion.y = y;
    } else {
        e.button.windowID = window_id(), e.button.which = which, e.button.button = button;
        e.button.x = x, e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void push_finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch, e.tfinger.fingerId = finger, e.tfinger.x = x, e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void push_window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window_id();
    e.window.event = event;
    SDL_PushEvent(&e);
}

// A window event from another thread `ms` later, as the window manager would send it.
void push_window_later(Uint32 ms, Uint8 event) {
    static Uint8 pending;  // one at a time: each test waits for its own
    pending = event;
    SDL_AddTimer(
        ms, [](Uint32, void*) -> Uint32 {
            push_window(pending);
            return 0;
        },
        nullptr);
}

void push_key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window_id();
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

// run_desktop on the offscreen driver, or skip the test when this machine has no GL for it.
int run_or_skip(RecordingGame& g, const DesktopOptions& o) {
    const int status = run_desktop(g, o);
    if (status != 0 && g.renderer_ready == 0) return -1;
    return status;
}
#define RUN_OR_SKIP(game, options)                                                       \
    do {                                                                                 \
        const int status_ = run_or_skip(game, options);                                  \
        if (status_ < 0) GTEST_SKIP() << "no offscreen GL context on this machine";      \
        ASSERT_EQ(status_, 0);                                                           \
    } while (0)

TEST(DesktopShell, headless_runs_fixed_steps_until_the_time_limit) {
    RecordingGame g;
    RUN_OR_SKIP(g, headless(0.5));
    EXPECT_EQ(g.renderer_ready, 1);
    EXPECT_EQ(g.frames_before_ready, 0);
    ASSERT_EQ(g.dts.size(), 30u);
    double total = 0;
    for (float dt : g.dts) {
        EXPECT_NEAR(dt, 1.0 / 60, 1e-6);
        total += dt;
    }
    EXPECT_NEAR(total, 0.5, 1e-5);
    EXPECT_EQ(g.sizes.front(), std::make_pair(320, 180));
}

// The game may still be in the making while the window opens: the shell asks for it once,
// with the context current, and only then hands it the renderer and runs frames.
TEST(DesktopShell, a_game_made_while_the_window_opens_is_asked_for_once_the_context_exists) {
    RecordingGame g;
    int asked = 0;
    bool context_current = false;
    const int status = run_desktop(
        [&]() -> ShellGame& {
            ++asked;
            context_current = SDL_GL_GetCurrentContext() != nullptr;
            EXPECT_EQ(g.renderer_ready, 0);
            EXPECT_TRUE(g.dts.empty());
            return g;
        },
        headless(0.1));
    if (status != 0 && asked == 0) GTEST_SKIP() << "no offscreen GL context on this machine";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(context_current);
    EXPECT_EQ(g.renderer_ready, 1);
    EXPECT_EQ(g.dts.size(), 6u);
}

TEST(DesktopShell, game_quitting_stops_the_loop_and_the_screenshot_shows_its_last_frame) {
    const std::string shot = temp_path("shot.png");
    std::remove(shot.c_str());
    RecordingGame g;
    g.quit_after = 3;
    g.paint = [&](DrawList& out) {
        out.clear = {0, 0, 1, 1};
        DrawQuad q;
        q.corners[0] = {0, 0}, q.corners[1] = {8, 0}, q.corners[2] = {8, 9}, q.corners[3] = {0, 9};
        // Red on the last frame only, so the shot must be of that frame.
        q.tint = g.dts.size() == 3 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1};
        out.quads.push_back(q);
    };
    DesktopOptions o = headless(10);
    o.screenshot_path = shot;
    RUN_OR_SKIP(g, o);
    EXPECT_EQ(g.dts.size(), 3u);

    Image img;
    std::string error;
    ASSERT_TRUE(load_png(shot, img, error)) << error;
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 180);
    const auto px = [&](int x, int y) { return &img.rgba[(static_cast<std::size_t>(y) * 320 + x) * 4]; };
    EXPECT_EQ(px(40, 90)[0], 255);
    EXPECT_EQ(px(40, 90)[1], 0);
    EXPECT_EQ(px(280, 90)[2], 255);
    EXPECT_EQ(px(280, 90)[3], 255);
    std::remove(shot.c_str());
}

// A frame the game keeps unseen (a scene it only passes through) is not drawn, and a run
// timed to end on it ends on the next frame shown; a game quitting on it still ends there.
TEST(DesktopShell, a_frame_kept_unseen_is_not_what_a_timed_run_ends_on) {
    struct Case {
        const char* name;
        std::vector<int> unseen;
        double seconds;
        int quit_after;
        std::size_t frames;  // the frame the run ends on, whose colour the shot shows
    } cases[] = {
        {"timed to end on an unseen frame", {1}, 1.0 / 60, -1, 2},
        {"two unseen frames in a row", {1, 2}, 1.0 / 60, -1, 3},
        {"quitting on an unseen frame", {2}, 10, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shot = temp_path("unseen.png");
        std::remove(shot.c_str());
        RecordingGame g;
        g.unseen = c.unseen;
        g.quit_after = c.quit_after;
        g.paint = [&](DrawList& out) {  // a colour per frame: 1 red, 2 green, 3 blue
            const std::size_t n = g.dts.size();
            out.clear = {n == 1 ? 1.0f : 0.0f, n == 2 ? 1.0f : 0.0f, n == 3 ? 1.0f : 0.0f, 1};
        };
        DesktopOptions o = headless(c.seconds);
        o.screenshot_path = shot;
        RUN_OR_SKIP(g, o);
        EXPECT_EQ(g.dts.size(), c.frames);
        Image img;
        std::string error;
        ASSERT_TRUE(load_png(shot, img, error)) << error;
        for (std::size_t channel = 0; channel < 3; ++channel)
            EXPECT_EQ(img.rgba[channel], channel + 1 == c.frames ? 255 : 0) << "channel " << channel;
        std::remove(shot.c_str());
    }
}

TEST(DesktopShell, mouse_and_first_finger_become_one_pointer) {
    RecordingGame g;
    g.script = [](int frame) {
        if (frame == 1) {
            push_mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);  // echo of a touch: ignored
            push_finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f, SDL_MOUSE_TOUCHID);  // echo of the mouse: ignored
            push_mouse(SDL_MOUSEMOTION, 7, 7);                         // not pressed: no event
            push_mouse(SDL_MOUSEBUTTONDOWN, 10, 20, 0, SDL_BUTTON_RIGHT);  // other buttons: ignored
            push_mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
            push_finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);                // pointer taken: ignored
            push_mouse(SDL_MOUSEMOTION, 30, 40);
            push_mouse(SDL_MOUSEBUTTONUP, 31, 41);
        } else if (frame == 2) {
            push_finger(SDL_FINGERDOWN, 4, 0.25f, 0.5f);
            push_finger(SDL_FINGERDOWN, 5, 0.9f, 0.9f);  // second finger: ignored
            push_mouse(SDL_MOUSEBUTTONDOWN, 1, 1);       // mouse while a finger is down: ignored
            push_finger(SDL_FINGERMOTION, 5, 0.8f, 0.8f);
            push_finger(SDL_FINGERMOTION, 4, 0.5f, 0.25f);
            push_finger(SDL_FINGERUP, 5, 0.8f, 0.8f);
            push_finger(SDL_FINGERUP, 4, 0.75f, 1.0f);
            push_mouse(SDL_MOUSEBUTTONUP, 1, 1);
        }
    };
    RUN_OR_SKIP(g, headless(0.1));
    using K = PointerEvent::Kind;
    const std::vector<std::pair<K, Vec2>> want = {
        {K::down, {10, 20}}, {K::move, {30, 40}}, {K::up, {31, 41}},
        {K::down, {80, 90}}, {K::move, {160, 45}}, {K::up, {240, 180}},
    };
    ASSERT_EQ(g.pointer.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(g.pointer[i].kind, want[i].first) << i;
        EXPECT_EQ(g.pointer[i].px, want[i].second) << i;
    }
}

TEST(DesktopShell, escape_is_back_and_focus_loss_ends_a_drag) {
    RecordingGame g;
    g.script = [](int frame) {
        if (frame == 1) {
            push_key(SDLK_ESCAPE);
            push_key(SDLK_a);
            push_mouse(SDL_MOUSEBUTTONDOWN, 50, 60);
            push_mouse(SDL_MOUSEMOTION, 70, 80);
            push_window(SDL_WINDOWEVENT_FOCUS_LOST);
            // Back a moment later, as the window manager would; the button came up meanwhile.
            SDL_AddTimer(
                30, [](Uint32, void*) -> Uint32 {
                    push_mouse(SDL_MOUSEBUTTONUP, 90, 90);  // the drag already ended
                    push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
                    return 0;
                },
                nullptr);
        }
    };
    DesktopOptions o = headless(0.1);
    o.headless = false;  // focus counts for a real window only (on the offscreen driver here)
    o.fixed_step = true;
    RUN_OR_SKIP(g, o);
    EXPECT_EQ(g.backs, 1);
    EXPECT_EQ(g.focus, (std::vector<bool>{false, true}));
    ASSERT_EQ(g.pointer.size(), 3u);
    EXPECT_EQ(g.pointer[2].kind, PointerEvent::Kind::up);
    EXPECT_EQ(g.pointer[2].px, (Vec2{70, 80}));
}

TEST(DesktopShell, no_frames_run_while_minimised) {
    RecordingGame g;
    g.script = [&](int frame) {
        if (frame == 2) {
            push_window(SDL_WINDOWEVENT_MINIMIZED);
            push_window_later(150, SDL_WINDOWEVENT_RESTORED);
        }
    };
    g.paint = [&](DrawList&) {
        if (!g.focus.empty() && !g.focus.back()) ADD_FAILURE() << "frame " << g.dts.size() << " ran while minimised";
    };
    const auto start = std::chrono::steady_clock::now();
    RUN_OR_SKIP(g, headless(0.1));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
    EXPECT_EQ(g.focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(g.dts.size(), 6u);  // the game clock lost nothing and gained nothing
}

// A window that loses the focus or is hidden pauses like a minimised one: no frames, no game
// time, the sound paused (on_focus), until it is back. Headless runs ignore the focus.
TEST(DesktopShell, a_window_out_of_focus_or_hidden_pauses_the_game) {
    for (Uint8 away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN}) {
        const Uint8 back = away == SDL_WINDOWEVENT_HIDDEN ? SDL_WINDOWEVENT_SHOWN : SDL_WINDOWEVENT_FOCUS_GAINED;
        SCOPED_TRACE(away == SDL_WINDOWEVENT_HIDDEN ? "hidden" : "focus lost");
        RecordingGame g;
        g.script = [&](int frame) {
            if (frame == 2) {
                push_window(away);
                push_window_later(150, back);
            }
        };
        g.paint = [&](DrawList&) {
            if (!g.focus.empty() && !g.focus.back()) ADD_FAILURE() << "frame " << g.dts.size() << " ran while away";
        };
        DesktopOptions o = headless(0.1);
        o.headless = false;  // a real window (on the offscreen driver in tests)
        o.fixed_step = true;
        const auto start = std::chrono::steady_clock::now();
        RUN_OR_SKIP(g, o);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
        EXPECT_EQ(g.focus, (std::vector<bool>{false, true}));
        EXPECT_EQ(g.dts.size(), 6u);  // the game clock lost nothing and gained nothing
    }
    // Headless: the focus means nothing, the run goes straight on (the focus comes back later
    // all the same, so a fault shows as a failure rather than a hang).
    RecordingGame g;
    g.script = [](int frame) {
        if (frame != 2) return;
        push_window(SDL_WINDOWEVENT_FOCUS_LOST);
        push_window_later(300, SDL_WINDOWEVENT_FOCUS_GAINED);
    };
    RUN_OR_SKIP(g, headless(0.1));
    EXPECT_TRUE(g.focus.empty());
    EXPECT_EQ(g.dts.size(), 6u);
}

// A window draws and presents only frames whose picture differs from the one it shows (and
// the last one, for its screenshot); a headless run draws them all. The clock paces a window
// to the display's rate (60 a second here) even where the driver does not.
TEST(DesktopShell, a_window_presents_only_what_changed_paced_by_the_clock) {
    struct Case {
        const char* name;
        bool headless;
        int moves_every;  // the quad moves on every n-th frame; 0 never
        long long presented;
    };
    const Case cases[] = {
        {"still window", false, 0, 2},      // the first picture and the last
        {"moving window", false, 1, 30},
        {"moving now and then", false, 10, 4},  // frames 1, 10, 20 and the last (30)
        {"still headless", true, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGame g;
        g.paint = [&](DrawList& out) {
            DrawQuad q;
            const int frame = static_cast<int>(g.dts.size());
            q.corners[0].x = c.moves_every ? static_cast<float>(frame / c.moves_every) : 0.0f;
            out.quads.push_back(q);
        };
        FrameStats stats;
        DesktopOptions o = headless(0.5);
        o.headless = c.headless;
        o.fixed_step = true;
        o.stats = &stats;
        RUN_OR_SKIP(g, o);
        EXPECT_EQ(stats.run, 30);
        EXPECT_EQ(stats.presented, c.presented);
        // 30 frames at 60 a second take half a second at least; unpaced they take a few ms.
        if (!c.headless) {
            EXPECT_GE(stats.seconds, 0.45);
        }
    }
}

TEST(DesktopShell, compat_gl_fallback_renders_too) {
    const std::string shot = temp_path("compat.png");
    RecordingGame g;
    g.paint = [](DrawList& out) { out.clear = {0, 1, 0, 1}; };
    DesktopOptions o = headless(1.0 / 60);
    o.force_compat_gl = true;
    o.screenshot_path = shot;
    RUN_OR_SKIP(g, o);
    Image img;
    std::string error;
    ASSERT_TRUE(load_png(shot, img, error)) << error;
    EXPECT_EQ(img.rgba[1], 255);
    EXPECT_EQ(img.rgba[0], 0);
    std::remove(shot.c_str());
}

TEST(DesktopShell, screenshot_to_an_unwritable_path_fails_the_run) {
    RecordingGame g;
    DesktopOptions o = headless(1.0 / 60);
    o.screenshot_path = "/no/such/dir/shot.png";
    const int status = run_desktop(g, o);
    if (g.renderer_ready == 0) GTEST_SKIP() << "no offscreen GL context";
    EXPECT_EQ(status, 1);
}

// The process ends with the status asked for and with what it printed still buffered, in a
// build that skips the libraries' clean-up and in one whose leak check needs main to return.
TEST(ProcessEnd, ends_with_the_status_and_the_buffered_output_kept) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        std::fputs("the last line, not yet flushed", stdout);
        std::exit(end_process(7));  // reached in sanitizer builds only
    }
    close(out[1]);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(got, "the last line, not yet flushed");
}

// A library loaded before the call stays loaded when its last user closes it.
TEST(ProcessEnd, libraries_loaded_before_the_call_stay_loaded) {
    const char* lib = "libform.so.6";  // ncurses forms: nothing here uses it
    if (dlopen(lib, RTLD_NOW | RTLD_NOLOAD)) GTEST_SKIP() << lib << " is loaded already";
    void* h = dlopen(lib, RTLD_NOW);
    if (!h) GTEST_SKIP() << lib << " is not on this machine";
    keep_loaded_libraries();
    dlclose(h);
    EXPECT_NE(dlopen(lib, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(DesktopServices, default_routes_come_from_up_non_loopback_entries) {
    const std::string v4_header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const std::string v6_lo_reject =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
    struct Case {
        const char* name;
        std::string v4, v6;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"none", v4_header, "", {}},
        {"ethernet default", v4_header + "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                             "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", "", {"eth0"}},
        {"only a subnet route", v4_header + "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", "", {}},
        {"default route that is down", v4_header + "eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", "", {}},
        {"loopback default", v4_header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", "", {}},
        {"ipv6 reject on lo only", v4_header, v6_lo_reject, {}},
        {"ipv6 default on wlan0", v4_header,
         v6_lo_reject + "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                        "fe800000000000000000000000000001 00000400 00000001 00000000 00450003    wlan0\n",
         {"wlan0"}},
        {"garbage", "x\ny z\n\n", "1 2 3\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(detail::default_route_interfaces(c.v4, c.v6), c.want) << c.name;
}

// The watch answers from its last look; a change shows within a period; it stops at once
// even when its period is long (a hang here is the fault).
TEST(DesktopServices, network_watch_follows_the_check_from_its_own_thread) {
    std::atomic<bool> up{false};
    std::atomic<int> looks{0};
    const auto check = [&] { return ++looks, up.load(); };
    {
        NetworkWatch watch(check, std::chrono::milliseconds(5));
        EXPECT_FALSE(watch.reachable());
        EXPECT_GE(looks.load(), 1);  // the first answer is there before the first period
        up = true;
        for (int i = 0; i < 2000 && !watch.reachable(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(watch.reachable());
    }
    NetworkWatch slow(check, std::chrono::hours(1));
    EXPECT_TRUE(slow.reachable());
}

TEST(DesktopServices, data_dir_follows_xdg_rules_and_is_created) {
    const fs::path root = fs::path(temp_path("xdg"));
    fs::remove_all(root);
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const char* old_home = std::getenv("HOME");
    const std::string saved_xdg = old_xdg ? old_xdg : "", saved_home = old_home ? old_home : "";

    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    const std::string a = xdg_data_dir("toytrain");
    EXPECT_EQ(a, (root / "data" / "toytrain").string());
    EXPECT_TRUE(fs::is_directory(a));
    struct stat st {};
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(xdg_data_dir("toytrain"), a);  // existing folder is fine

    setenv("XDG_DATA_HOME", "relative/path", 1);  // must be ignored
    setenv("HOME", (root / "home").c_str(), 1);
    EXPECT_EQ(xdg_data_dir("toytrain"), (root / "home" / ".local" / "share" / "toytrain").string());
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(xdg_data_dir("toytrain"), (root / "home" / ".local" / "share" / "toytrain").string());

    for (const char* bad : {"", ".", "..", "a/b", "../escape"}) EXPECT_EQ(xdg_data_dir(bad), "") << bad;
    // Each failure says why, for the one error line of the run that keeps its settings in memory.
    std::ofstream(root / "file") << "x";
    struct Case {
        fs::path xdg;
        std::string why;
    };
    const Case cases[] = {
        {root / "file", (root / "file" / "toytrain").string() + ": cannot create: Not a directory"},
        {root / "file" / "deeper", (root / "file" / "deeper").string() + ": cannot create: Not a directory"},
    };
    for (const Case& c : cases) {
        setenv("XDG_DATA_HOME", c.xdg.c_str(), 1);
        std::string why;
        EXPECT_EQ(xdg_data_dir("toytrain", &why), "");
        EXPECT_EQ(why, c.why);
    }
    std::string why;
    EXPECT_EQ(xdg_data_dir("..", &why), "");
    EXPECT_EQ(why, "\"..\" is not a folder name");

    if (old_xdg) setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    if (old_home) setenv("HOME", saved_home.c_str(), 1); else unsetenv("HOME");
    fs::remove_all(root);
}

TEST(DesktopServices, links_reach_xdg_open_as_one_argument_without_a_shell) {
    // A stand-in xdg-open on PATH that records its arguments.
    const fs::path bin = fs::path(temp_path("bin"));
    const fs::path log = bin / "args.txt";
    fs::create_directories(bin);
    fs::remove(log);
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" << log.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);

    const std::string tricky = "https://example.org/a b;touch $HOME/pwned`id`?q=1&r=2";
    EXPECT_TRUE(open_link_desktop(tricky));
    for (const char* refused : {"file:///etc/passwd", "-e", "javascript:alert(1)", "", "https://x\n--help",
                                "/usr/bin/xterm"})
        EXPECT_FALSE(open_link_desktop(refused)) << refused;
    EXPECT_TRUE(open_link_desktop("MAILTO:parents@example.org"));

    // The two openers run side by side, so their lines may land in either order.
    std::string text;
    const std::string first = "[" + tricky + "]\n", second = "[MAILTO:parents@example.org]\n";
    for (int i = 0; i < 1000 && text.size() < first.size() + second.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(log);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_TRUE(text == first + second || text == second + first) << text;

    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(open_link_desktop("https://example.org"));  // nothing to start
    setenv("PATH", saved_path.c_str(), 1);
    fs::remove_all(bin);
}

}  // namespace
}  // namespace eng
