/*
 * Owns a World together with the recording and in-memory services it runs on, and turns calls into
 * scene loads, pointer events and fixed frames. The constructor builds the services first, since
 * the World gets bare pointers to them. Loads go straight into the World; input is queued there
 * and takes effect in step(), after which particles_played() and sounds_played() read back what
 * the frames did.
 */
#include "platform/headless/driver.h"

#include <fstream>

#include "platform/simulated/simulated_services.h"

namespace eng {

HeadlessDriver::HeadlessDriver(DriverOptions options) : options_(std::move(options)) {
    if (options_.load_clips) {
        std::string error;
        // A manifest that fails to load is only logged, so the driver still comes up.
        if (!clips_.load_manifest(options_.content_dir + "/sounds", error)) eng::log().error(error);
    }
    audio_ = std::make_unique<RecordingAudio>(clips_);
    assets_ = std::make_unique<Assets>(options_.content_dir);
    WorldServices services;
    services.settings = &settings_;
    services.audio = audio_.get();
    services.assets = assets_.get();
    services.platform = &platform_;
    world_ = std::make_unique<World>(with_simulated_services(services));
    world_->random().reseed(options_.seed);
    world_->set_screen_size(options_.screen);
}

// The World goes first, while the services it points to still exist.
HeadlessDriver::~HeadlessDriver() { world_.reset(); }

void HeadlessDriver::use_scene_files() {
    world_->set_scene_builder([this](World& w, int index) {
        const std::string path = options_.content_dir + "/scenes/" + std::to_string(index) + ".json";
        if (!std::ifstream(path)) return false;
        SceneLoadOptions o{options_.registry, options_.load_clips ? &clips_ : nullptr};
        const SceneLoadResult r = load_scene_file(w, path, o);
        if (!r.ok) eng::log().error(r.error);
        return true;  // a broken file is its own error line, not a missing scene
    });
}

bool HeadlessDriver::load_file(const std::string& path, std::string* error) {
    SceneLoadOptions o{options_.registry, options_.load_clips ? &clips_ : nullptr};
    const SceneLoadResult r = load_scene_file(*world_, path, o);
    // `error` may be null, and is left untouched on success.
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

bool HeadlessDriver::load_text(const std::string& json, std::string* error) {
    SceneLoadOptions o{options_.registry, options_.load_clips ? &clips_ : nullptr};
    const SceneLoadResult r = load_scene_text(*world_, json, "fixture", o);
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

void HeadlessDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) world_->frame(options_.step);
}

// Rounds to the nearest whole frame: with a step of 1/60 s, 0.02 s gives 1.7, cut to 1.
void HeadlessDriver::run_for(float seconds) { step(static_cast<int>(seconds / options_.step + 0.5f)); }

void HeadlessDriver::press(Vec2 w) { world_->pointer_down(world_->world_to_screen(w)); }
void HeadlessDriver::move(Vec2 w) { world_->pointer_move(world_->world_to_screen(w)); }
void HeadlessDriver::release(Vec2 w) { world_->pointer_up(world_->world_to_screen(w)); }

// Takes frames + 2 steps: one for the press, one per move and one for the release, so each event
// gets its own frame. With 4 frames t runs 0.25, 0.5, 0.75, 1, so the last move is already at
// `to`.
void HeadlessDriver::drag(Vec2 from, Vec2 to, int frames) {
    press(from);
    step();
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        move(from + (to - from) * t);
        step();
    }
    release(to);
    step();
}

int HeadlessDriver::particles_played(const std::string& object) const {
    const Object* o = world_->find(object);
    return o && o->particles() ? o->particles()->times_played : 0;
}

std::vector<std::string> HeadlessDriver::sounds_played() const {
    std::vector<std::string> out;
    for (auto& p : audio_->plays) out.push_back(p.clip);
    return out;
}

}  // namespace eng
