// toytrain on the desktop: an SDL2 window (or the offscreen driver with --headless).
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>

#include "app/desktop_game.h"
#include "game/command_line.h"
#include "platform/desktop/desktop.h"
#include "platform/render/assets.h"
#include "platform/headless/loop.h"
#include "platform/base/log.h"
#include "platform/base/memory.h"

namespace {

std::unique_ptr<game::ShellGame> make_game(const game::CommandLine& cl, bool will_draw) {
    app::DesktopGameOptions o;
    o.sound = o.links = !cl.headless;
    // A window's run that finds no data folder it can write in says so, and plays on from memory.
    std::string why;
    if (!cl.headless) o.settings_dir = eng::xdg_data_dir("toytrain", &why);
    if (!why.empty()) eng::log().error("settings: " + why + "; keeping settings in memory for this run");
    o.will_draw = will_draw;
    return app::make_desktop_game(cl.app, o);
}

// The content folder is a folder the game can list, with the scenes in it: anything else (not
// there, a file, unreadable, a half-copied install) ends the run at once, naming it.
bool content_folder_usable(const std::string& dir, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status)) why = "not found";
    else if (!fs::is_directory(status)) why = "not a folder";
    else if (fs::directory_iterator(dir, ec); ec) why = "cannot be read: " + ec.message();
    else if (!fs::is_directory(fs::path(dir) / "scenes", ec)) why = "holds no scenes folder";
    return why.empty();
}

}  // namespace

int main(int argc, char** argv) {
    eng::return_large_blocks_promptly();
    std::string error;
    const auto cl = game::parse_command_line({argv + 1, argv + argc}, error);
    if (!cl) {
        std::fprintf(stderr, "toytrain: %s\n%s", error.c_str(), game::kUsage);
        return 2;
    }
    if (cl->help) {
        std::fputs(game::kUsage, stdout);
        return 0;
    }

    if (const std::string content = eng::Assets::default_content_dir(); !content_folder_usable(content, error)) {
        eng::log().error("content folder " + content + ": " + error + " (set TOYTRAIN_CONTENT to the game's content)");
        return 1;
    }

    // The game's clock while the game exists, 0 before; static, as the log outlives main.
    static const game::App* timed = nullptr;
    if (cl->log_time) eng::log().set_console(eng::Log::stderr_sink([] { return timed ? timed->time() : 0.0; }));

    // The monkey headless needs no pictures: its run goes without a window, many times faster.
    // So does a replay of one (of any run) headless with no picture asked for.
    const bool logic_only =
        cl->headless && (cl->app.monkey_events > 0 || !cl->app.replay.empty()) && cl->screenshot.empty();
    // The sounds, the settings, the font and the first scene's pages are made while the
    // driver opens the window and the context; the shell waits for them only then.
    std::future<std::unique_ptr<game::ShellGame>> making =
        std::async(std::launch::async, make_game, std::cref(*cl), !logic_only);
    std::unique_ptr<game::ShellGame> g;
    const struct Untimed {
        ~Untimed() { timed = nullptr; }
    } untimed;
    const auto made = [&]() -> game::App& {
        g = making.get();
        timed = g->app.get();
        eng::keep_loaded_libraries();  // the GL driver's among them: see end_process
        return *g->app;
    };

    eng::DesktopOptions shell;
    shell.headless = cl->headless;
    shell.fixed_step = cl->fixed_step;
    shell.seconds_limit = cl->seconds;
    shell.screenshot_path = cl->screenshot;
    shell.width = cl->width;
    shell.height = cl->height;
    const int shell_status = logic_only ? eng::run_without_window(made(), cl->seconds, cl->width, cl->height)
                                        : eng::run_desktop([&]() -> eng::ShellGame& { return made(); }, shell);
    if (!g) g = making.get();  // the window never opened: the game still ends in order
    const int status = shell_status != 0 ? shell_status : g->app->exit_status();
    timed = nullptr;
    g.reset();  // settings are written as they change; the sound device closes here
    return eng::end_process(status);
}
