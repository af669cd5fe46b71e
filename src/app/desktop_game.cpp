#include "app/desktop_game.h"

#include "platform/audio/audio_openal.h"
#include "platform/base/log.h"
#include "platform/desktop/desktop.h"

namespace app {

std::unique_ptr<game::ShellGame> make_desktop_game(const game::AppOptions& app, const DesktopGameOptions& options) {
    auto g = std::make_unique<game::ShellGame>();
    std::string error;
    if (!g->clips.load_manifest(eng::Assets::default_content_dir() + "/sounds", error)) eng::log().error(error);

    if (options.sound) {
        auto openal = std::make_unique<eng::OpenALAudio>();
        if (openal->open(g->clips, error)) g->audio = std::move(openal);
    }
    if (!g->audio) {
        eng::log().info(options.sound ? "audio: no device, running silent" : "audio: headless, running silent");
        g->audio = std::make_unique<eng::SilentAudio>(g->clips);
    }

    if (options.settings_dir.empty()) g->settings = std::make_unique<eng::MemorySettings>();
    else g->settings = std::make_unique<eng::FileSettings>(options.settings_dir + "/settings.txt", game::settings_rules());

    eng::use_desktop_services(g->platform, !options.links);
    g->app = std::make_unique<game::App>(app, game::AppServices{g->settings.get(), g->audio.get(), &g->platform}, g->clips);
    if (options.will_draw) g->app->expect_renderer();
    return g;
}

}  // namespace app
