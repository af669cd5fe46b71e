// What every game benchmark stands on: a hidden 1280x720 window on SDL's offscreen driver
// (llvmpipe) with an OpenGL ES 2 context and the game's renderer, and the game itself as the
// headless shell runs it (silent audio over the real clips, an in-memory store unless the
// bench hands in a store of its own).
#pragma once

#include <SDL.h>

#include <string>

#include "game/app.h"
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

class Game {
public:
    Game(const game::AppOptions& options, eng::GlRenderer& renderer, eng::Settings* settings = nullptr);
    game::App& app() { return *app_; }

private:
    eng::ClipLibrary clips_;
    eng::SilentAudio audio_{clips_};
    eng::MemorySettings settings_;
    eng::PlatformServices platform_;
    std::unique_ptr<game::App> app_;  // made once the clips are read
};

}  // namespace bench
