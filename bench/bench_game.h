// What every game benchmark stands on: a hidden 1280x720 window on SDL's offscreen driver
// (llvmpipe) with an OpenGL ES 2 context and the game's renderer, and the desktop game on the
// services it ships with.
#pragma once

#include <SDL.h>

#include <string>

#include "app/desktop_game.h"
#include "platform/render/gl_renderer.h"

namespace bench {

inline constexpr int kWidth = 1280, kHeight = 720;
inline constexpr float kStep = 1.0f / 60;

class OffscreenGl {
public:
    OffscreenGl() = default;
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;
    ~OffscreenGl();

    // False with `error` set when SDL, the context or the renderer cannot be had.
    bool open(std::string& error);
    eng::GlRenderer& renderer() { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    eng::GlRenderer renderer_;
};

// The desktop game made as toytrain makes it (app/desktop_game.h): sound through OpenAL
// (bench/run.sh sets ALSOFT_DRIVERS=null, a device that plays into nothing), the settings file
// in `settings_dir` ("" keeps them in memory) and the desktop's platform services, whose
// network watch runs as in the game. Only links stay closed: a benchmark never starts a browser.
// What stands in for a shipped service is said on stderr as the game is made.
class Game {
public:
    Game(const game::AppOptions& options, eng::GlRenderer* renderer, const std::string& settings_dir = "");
    game::App& app() { return *game_->app; }

private:
    std::unique_ptr<game::ShellGame> game_;
};

}  // namespace bench
