// Drives a World without a window: loads scenes, steps fixed frames, plays a finger at world
// or screen points, and tells what happened (log lines, sounds, particle bursts, loads).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/core/registry.h"
#include "platform/core/scene_file.h"
#include "platform/services/platform_services.h"
#include "platform/core/world.h"
#include "platform/render/assets.h"

namespace eng {

struct DriverOptions {
    const Registry* registry = nullptr;
    std::string content_dir = Assets::default_content_dir();
    std::uint64_t seed = 1;
    Vec2 screen{1280, 720};
    float step = 1.0f / 60.0f;
    bool load_clips = true;  // read content/sounds/sounds.json so clip names are checked
};

class HeadlessDriver {
public:
    explicit HeadlessDriver(DriverOptions options);
    ~HeadlessDriver();

    World& world() { return *world_; }
    Settings& settings() { return settings_; }
    PlatformServices& platform() { return platform_; }
    RecordingAudio& audio() { return *audio_; }
    const ClipLibrary& clips() const { return clips_; }
    const LogCapture& log() const { return capture_; }

    // Scene files by build index: <content>/scenes/<index>.json.
    void use_scene_files();
    // Builds a scene straight into the world (no frame passes); false and `error` on failure.
    bool load_file(const std::string& path, std::string* error = nullptr);
    bool load_text(const std::string& json, std::string* error = nullptr);

    void step(int frames = 1);
    void run_for(float seconds);
    // Steps until `done` holds or `seconds` pass; returns whether it held.
    template <class Pred>
    bool run_until(Pred done, float seconds) {
        for (float t = 0; t < seconds; t += options_.step) {
            if (done()) return true;
            step();
        }
        return done();
    }

    // The finger, at world points (converted through the main camera). Each call queues the
    // event; the next step() routes it.
    void press(Vec2 world);
    void move(Vec2 world);
    void release(Vec2 world);
    // Press at `from`, move in a straight line to `to` over `frames` frames, release.
    void drag(Vec2 from, Vec2 to, int frames = 20);

    // How many times the named object's particle system has played.
    int particles_played(const std::string& object) const;
    // Clips started, in order.
    std::vector<std::string> sounds_played() const;

private:
    DriverOptions options_;
    ClipLibrary clips_;
    MemorySettings settings_;
    PlatformServices platform_;
    std::unique_ptr<RecordingAudio> audio_;
    std::unique_ptr<Assets> assets_;
    LogCapture capture_;
    std::unique_ptr<World> world_;
};

}  // namespace eng
