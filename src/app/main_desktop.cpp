// toytrain on the desktop: an SDL2 window (or the offscreen driver with --headless).
#include <cstdio>
#include <future>
#include <memory>

#include "game/app.h"
#include "game/command_line.h"
#include "platform/audio/audio_openal.h"
#include "platform/desktop/desktop.h"
#include "platform/headless/loop.h"
#include "platform/base/log.h"
#include "platform/base/memory.h"

namespace {

// Everything the App runs on, made in one piece (on a thread of its own while the window opens).
struct DesktopGame {
    eng::ClipLibrary clips;
    std::unique_ptr<eng::AudioBackend> audio;
    std::unique_ptr<eng::Settings> settings;
    eng::PlatformServices platform;
    std::unique_ptr<game::App> app;
};

std::unique_ptr<DesktopGame> make_game(const game::CommandLine& cl, bool will_draw) {
    auto g = std::make_unique<DesktopGame>();
    std::string error;
    if (!g->clips.load_manifest(eng::Assets::default_content_dir() + "/sounds", error)) eng::log().error(error);

    if (!cl.headless) {
        auto openal = std::make_unique<eng::OpenALAudio>();
        if (openal->open(g->clips, error)) g->audio = std::move(openal);
    }
    if (!g->audio) {
        eng::log().info(cl.headless ? "audio: headless, running silent" : "audio: no device, running silent");
        g->audio = std::make_unique<eng::SilentAudio>(g->clips);
    }

    const std::string dir = cl.headless ? "" : eng::xdg_data_dir("toytrain");
    if (dir.empty()) g->settings = std::make_unique<eng::MemorySettings>();
    else g->settings = std::make_unique<eng::FileSettings>(dir + "/settings.txt", game::settings_rules());

    eng::use_desktop_services(g->platform, cl.headless);
    g->app = std::make_unique<game::App>(cl.app, game::AppServices{g->settings.get(), g->audio.get(), &g->platform},
                                         g->clips);
    if (will_draw) g->app->expect_renderer();
    return g;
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

    // The game's clock while the game exists, 0 before; static, as the log outlives main.
    static const game::App* timed = nullptr;
    if (cl->log_time) eng::log().set_console(eng::Log::stderr_sink([] { return timed ? timed->time() : 0.0; }));

    // The monkey headless needs no pictures: its run goes without a window, many times faster.
    const bool logic_only = cl->headless && cl->app.monkey_events > 0 && cl->screenshot.empty();
    // The sounds, the settings, the font and the first scene's pages are made while the
    // driver opens the window and the context; the shell waits for them only then.
    std::future<std::unique_ptr<DesktopGame>> making =
        std::async(std::launch::async, make_game, std::cref(*cl), !logic_only);
    std::unique_ptr<DesktopGame> g;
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
