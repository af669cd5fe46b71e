// toytrain on the desktop: an SDL2 window (or the offscreen driver with --headless).
#include <cstdio>
#include <memory>

#include "game/app.h"
#include "game/command_line.h"
#include "platform/audio/audio_openal.h"
#include "platform/desktop/desktop.h"
#include "platform/headless/loop.h"
#include "platform/base/log.h"
#include "platform/base/memory.h"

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

    eng::ClipLibrary clips;
    if (!clips.load_manifest(eng::Assets::default_content_dir() + "/sounds", error)) eng::log().error(error);

    std::unique_ptr<eng::AudioBackend> audio;
    if (!cl->headless) {
        auto openal = std::make_unique<eng::OpenALAudio>();
        if (openal->open(clips, error)) audio = std::move(openal);
    }
    if (!audio) {
        eng::log().info(cl->headless ? "audio: headless, running silent" : "audio: no device, running silent");
        audio = std::make_unique<eng::SilentAudio>(clips);
    }

    std::unique_ptr<eng::Settings> settings;
    const std::string dir = cl->headless ? "" : eng::xdg_data_dir("toytrain");
    if (dir.empty()) settings = std::make_unique<eng::MemorySettings>();
    else settings = std::make_unique<eng::FileSettings>(dir + "/settings.txt", game::settings_rules());

    eng::PlatformServices platform;
    eng::use_desktop_services(platform, cl->headless);

    game::App app(cl->app, {settings.get(), audio.get(), &platform}, clips);
    timed = &app;
    const struct Untimed {
        ~Untimed() { timed = nullptr; }
    } untimed;
    eng::DesktopOptions shell;
    shell.headless = cl->headless;
    shell.fixed_step = cl->fixed_step;
    shell.seconds_limit = cl->seconds;
    shell.screenshot_path = cl->screenshot;
    shell.width = cl->width;
    shell.height = cl->height;
    // The monkey headless needs no pictures: its run goes without a window, many times faster.
    const bool logic_only = cl->headless && cl->app.monkey_events > 0 && cl->screenshot.empty();
    const int shell_status =
        logic_only ? eng::run_without_window(app, cl->seconds, cl->width, cl->height) : eng::run_desktop(app, shell);
    if (shell_status != 0) return shell_status;
    return app.exit_status();
}
