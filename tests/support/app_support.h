// What a whole game::App runs on in a test, as at a fresh launch: the run's statics reset, the
// real sounds' manifest (played silently), settings in memory, the platform's defaults, and
// the log captured.
#pragma once

#include <string>

#include "game/app.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/render/assets.h"
#include "support/fresh_run.h"

namespace fixtures {

struct AppSupport {
    AppSupport() {
        reset_run_statics();
        std::string error;
        clips.load_manifest(eng::Assets::default_content_dir() + "/sounds", error);
    }
    game::AppServices services() { return {&settings, &audio, &platform}; }

    eng::LogCapture log;
    eng::ClipLibrary clips;
    eng::MemorySettings settings;
    eng::SilentAudio audio{clips};
    eng::PlatformServices platform;
};

}  // namespace fixtures
