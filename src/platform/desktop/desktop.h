// The desktop shell: an SDL2 window with a GLES 2 (or GL 2.1) context, or the same thing on
// SDL's offscreen driver for tests and screenshots; plus the desktop's platform services.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include "platform/core/shell.h"
#include "platform/services/platform_services.h"

namespace eng {

// What a run's loop did, for tests and benchmarks (TOYTRAIN_FRAME_STATS=1 prints it at the end).
struct FrameStats {
    long long run = 0;        // game frames
    long long presented = 0;  // drawn and swapped: a still picture is not drawn again
    double seconds = 0;       // wall-clock time of the loop
};

struct DesktopOptions {
    bool headless = false;      // offscreen driver, hidden window, fixed 1/60 s steps
    bool fixed_step = false;    // fixed 1/60 s steps in a real window too
    double seconds_limit = 0;   // stop after this much game time; 0 runs until quit
    std::string screenshot_path;  // PNG of the last frame, written on exit
    int width = 1280, height = 720;
    std::string title = "Toy Train Workshop";
    bool force_compat_gl = false;  // skip the ES 2 context and take GL 2.1 (checks the fallback)
    FrameStats* stats = nullptr;   // filled in as the loop ends, when set
};

// Runs the main loop until the game or the user quits, or seconds_limit is reached.
// Returns 0, or 1 after printing why the window, the context, the renderer or the
// screenshot failed.
int run_desktop(ShellGame& game, const DesktopOptions& options);
// The same for a game still being made on another thread while the window and the context
// open (which takes the driver a while): `game` is called once, when the renderer is ready,
// and may wait for it there. It is never called when the window cannot be opened.
int run_desktop(const std::function<ShellGame&()>& game, const DesktopOptions& options);

// The end of a desktop game's process. The GL driver's own clean-up (its compiler freeing its
// tables as SDL unloads it with the last window) costs 8-15 ms of a start-up run and keeps
// nothing: the system frees the whole address space at once.
// keep_loaded_libraries, called once the context exists, keeps every library loaded so far
// loaded until the process ends, so that closing the window still shuts the driver down
// (its threads joined, its shader cache written) without unloading it. end_process, called
// once everything of the game's is closed, joined and written, flushes buffered output and
// ends the process without the libraries' static clean-up. Sanitizer builds return `status`
// instead, for main to return, so that the leak check at exit still runs.
void keep_loaded_libraries();
int end_process(int status);

// Starts `xdg-open url` (no shell involved). Only http, https and mailto links are passed on.
bool open_link_desktop(const std::string& url);

// The desktop's platform services: network reachability, links through xdg-open (none in a
// headless run, which must never start a browser) and the store's web page for store links
// (the desktop cannot open a store app's own scheme).
void use_desktop_services(PlatformServices& services, bool headless);

// True when an interface other than loopback is up and carries a default route. Sends nothing.
// Reads two kernel tables and the interface list: about 70 us, too much for every frame.
bool network_reachable_desktop();

// A reachability check (network_reachable_desktop) kept up to date by a thread of its own,
// asked `every` so often and once as the watch is made: reachable() is one atomic load.
class NetworkWatch {
public:
    explicit NetworkWatch(std::function<bool()> check = network_reachable_desktop,
                          std::chrono::milliseconds every = std::chrono::seconds(1));
    ~NetworkWatch();  // stops the thread at once, without waiting out its sleep
    NetworkWatch(const NetworkWatch&) = delete;
    NetworkWatch& operator=(const NetworkWatch&) = delete;
    bool reachable() const { return reachable_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> reachable_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread watcher_;
};

// $XDG_DATA_HOME/app, or ~/.local/share/app, created if missing; "" when that fails, the
// folder cannot be written in or the name is not a plain file name, with `why` saying which.
std::string xdg_data_dir(const std::string& app, std::string* why = nullptr);

namespace detail {
// Interfaces with a usable default route in /proc/net/route and /proc/net/ipv6_route text.
std::vector<std::string> default_route_interfaces(std::string_view ipv4_table, std::string_view ipv6_table);
}  // namespace detail

}  // namespace eng
