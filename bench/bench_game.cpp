#include "bench_game.h"

#include <cstdio>

#include "platform/audio/audio_openal.h"
#include "platform/base/memory.h"

namespace bench {

bool OffscreenGl::open(std::string& error) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window_ = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no offscreen GL ES 2 context: ") + SDL_GetError();
        return false;
    }
    return renderer_.init(error);
}

OffscreenGl::~OffscreenGl() {
    if (context_) renderer_.release();  // its GL objects go while their context is current
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

Game::Game(const game::AppOptions& options, eng::GlRenderer* renderer, const std::string& settings_dir) {
    eng::return_large_blocks_promptly();  // as the game's main does: loads cost what they cost there
    app::DesktopGameOptions o;
    o.links = false;
    o.settings_dir = settings_dir;
    o.will_draw = true;
    game_ = app::make_desktop_game(options, o);
    if (!dynamic_cast<eng::OpenALAudio*>(game_->audio.get()))
        std::fprintf(stderr, "stand-in: silent audio (no OpenAL device opened; set ALSOFT_DRIVERS=null)\n");
    if (settings_dir.empty()) std::fprintf(stderr, "stand-in: settings kept in memory, not in a file\n");
    if (renderer) game_->app->on_renderer_ready(*renderer);
}

}  // namespace bench
