// toytrain in the browser: the page's canvas, WebGL, emscripten's OpenAL and localStorage.
// The query string stands in for the command line: ?scene=8&colour=red&seed=5&autoplay=1.
#include <memory>
#include <string>
#include <vector>

#include "game/app.h"
#include "game/command_line.h"
#include "platform/audio/audio_openal.h"
#include "platform/base/log.h"
#include "platform/web/query.h"
#include "platform/web/web.h"
#include "platform/web/web_probe.h"

namespace {

// The page's flags; a parameter that does not parse is logged and left out.
game::CommandLine command_line_from_page() {
    const auto accepts = [](const std::vector<std::string>& args, std::string& error) {
        return game::parse_command_line(args, error).has_value();
    };
    // No window of its own (the page sizes the canvas), no file system to write to, nobody
    // reading the usage text.
    const std::vector<std::string> unavailable = {"headless", "screenshot", "size", "help", "h"};
    const eng::QueryFlags flags = eng::query_to_flags(eng::parse_query(eng::page_query_string()), accepts, unavailable);
    for (const std::string& r : flags.rejected) eng::log().error("page address: " + r + " (ignored)");
    std::string error;
    if (auto cl = game::parse_command_line(flags.args, error)) return *cl;
    eng::log().error("page address: " + error + " (all parameters ignored)");
    return {};
}

}  // namespace

int main() {
    eng::capture_web_log();
    const game::CommandLine cl = command_line_from_page();

    // What the page runs on. Made once and never freed: the animation-frame loop outlives main().
    auto* g = new game::ShellGame;
    std::string error;
    // The page fetches most sound packs while the game plays (index.html).
    if (!g->clips.load_manifest(eng::Assets::default_content_dir() + "/sounds", error, eng::ClipLibrary::Files::may_follow))
        eng::log().error(error);
    auto openal = std::make_unique<eng::OpenALAudio>();
    if (openal->open(g->clips, error)) {
        g->audio = std::move(openal);
    } else {
        eng::log().info("audio: " + error + "; running silent");
        g->audio = std::make_unique<eng::SilentAudio>(g->clips);
    }
    g->settings = std::make_unique<eng::WebSettings>("toytrain", game::settings_rules());
    eng::use_web_services(g->platform);

    g->app = std::make_unique<game::App>(cl.app, game::AppServices{g->settings.get(), g->audio.get(), &g->platform},
                                         g->clips);
    eng::set_web_probe_world(g->app->world());

    eng::WebOptions shell;
    shell.fixed_step = cl.fixed_step;
    shell.seconds_limit = cl.seconds;
    return eng::start_web(*g->app, shell) ? 0 : 1;
}
