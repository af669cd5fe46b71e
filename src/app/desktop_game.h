// The desktop game as it ships: its sound device, its settings file, the desktop's platform
// services, and the App on them. The toytrain binary and the game benchmarks both make it
// here, so a benchmark measures the services a player's game runs on.
#pragma once

#include <memory>
#include <string>

#include "game/app.h"

namespace app {

struct DesktopGameOptions {
    bool sound = true;         // OpenAL; silent when false or when no device opens
    bool links = true;         // links open through xdg-open (never in a headless run)
    std::string settings_dir;  // where settings.txt lives; "" keeps the settings in memory
    bool will_draw = true;     // a renderer will come (App::expect_renderer)
};

std::unique_ptr<game::ShellGame> make_desktop_game(const game::AppOptions& app, const DesktopGameOptions& options);

}  // namespace app
