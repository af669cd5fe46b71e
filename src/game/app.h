// The game as a shell runs it: one World with the game's scenes, fed the shell's pointer
// and frames. The same App serves the desktop window, the browser canvas and headless runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/simulated/ads_simulated.h"
#include "platform/render/assets.h"
#include "platform/audio/audio.h"
#include "platform/render/font.h"
#include "platform/services/platform_services.h"
#include "platform/base/settings.h"
#include "platform/core/shell.h"
#include "platform/core/world.h"
#include "game/start_through_menu.h"
#include "state/colours.h"
#include "texts/text_table.h"

namespace game {

class Autoplayer;
class Monkey;
class Recorder;
class Replayer;

// Every stored key's rule: the game's own two and the rating prompt's counters.
std::vector<eng::SettingsRule> settings_rules();

struct AppOptions {
    std::optional<int> start_scene;   // none: the game's own start
    std::optional<Colour> colour;     // as if picked in both colour pickers
    std::uint64_t seed = 0;           // 0: from the clock
    bool autoplay = false;
    long long monkey_events = 0;      // above 0: the monkey's run of that many random touches
    eng::AdsMode ads = eng::AdsMode::fill;  // how the simulated ads SDK answers
    // An overlay to open over the start scene at once (for screenshots and browser tests of
    // the overlays on every screen shape).
    enum class Overlay { none, interstitial, rewarded, gate, rating, corner, home };
    Overlay overlay = Overlay::none;
    // --lang: the grown-ups' texts in this language; none: the device's (else English).
    std::optional<texts::Language> language;
    std::string content_dir = eng::Assets::default_content_dir();
    std::string record;  // --record: every touch and Back of the run written here as it comes
    std::string replay;  // --replay: the touches and Backs of a recording played instead of a hand
    bool replay_ends_run = false;  // the run ends kReplayTail seconds after the replay's last event
};

struct AppServices {
    eng::Settings* settings = nullptr;           // required
    eng::AudioBackend* audio = nullptr;          // required
    eng::PlatformServices* platform = nullptr;   // required
};

class App : public eng::ShellGame {
public:
    App(const AppOptions& options, const AppServices& services, const eng::ClipLibrary& clips);
    ~App() override;

    eng::World& world() { return *world_; }
    double time() const { return world_ ? world_->time() : 0.0; }  // game time since the start
    bool finished() const { return finished_; }
    int exit_status() const { return exit_status_; }

    // ShellGame
    void on_pointer(const eng::PointerEvent& e) override;
    void on_back() override;
    void on_focus(bool active) override;
    bool frame(float dt, int width_px, int height_px, eng::DrawList& out) override;
    bool frame_shown() const override { return frame_shown_; }
    void on_renderer_ready(eng::GlRenderer& renderer) override;
    // A renderer will follow (the shell is opening its window, which takes a while): the
    // pages of the first scene shown are decoded meanwhile, on another thread.
    void expect_renderer();

    // How often the game has taken in content that arrived after its scene started (the
    // browser brings the glyph page and the menu's pages while the logo plays): a frame that
    // does is a load.
    std::uint64_t content_taken_in() const { return content_taken_in_ + assets_.late_pages_taken_in(); }

    // The first scene a run starts in: the menu, or the first level that exists.
    int first_scene() const;
    bool scene_exists(int build_index) const;
    bool scene_has_camera(int build_index) const;

private:
    bool build_scene(eng::World& w, int build_index);
    void start();
    void check_monkey();
    std::uint64_t start_recording(std::uint64_t seed);
    void keep_monkey_events();
    void fail_start(const std::string& error);
    bool starts_again() const;
    void open_requested_overlay();
    void apply_colour();
    void hand_textures_to_renderer();
    bool content_may_follow() const;  // the platform brings the content while the game plays
    void load_font();
    bool waiting_for_content() const;

    AppOptions options_;
    AppServices services_;
    const eng::ClipLibrary& clips_;
    eng::Assets assets_;
    eng::Font font_;
    bool font_tried_ = false;  // read (or found broken): not asked again
    std::string font_path_;
    std::uint64_t content_taken_in_ = 0;
    std::unique_ptr<eng::World> world_;
    eng::GlRenderer* renderer_ = nullptr;  // the shell's, once it is ready
    bool textures_handed_ = false;
    std::unique_ptr<Autoplayer> autoplayer_;
    std::unique_ptr<Monkey> monkey_;  // with a replay: only its checks, every frame
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<Replayer> replayer_;
    bool finished_ = false;
    int exit_status_ = 0;
    std::uint64_t seed_ = 0;
    StartThroughMenu through_menu_;  // --scene N: the menu's unseen frame first
    bool frame_shown_ = true;  // false on the menu's frame a start through it hides
    bool overlay_ads_started_ = false;
};

std::optional<AppOptions::Overlay> overlay_from_name(const std::string& name);

// A game as a shell runs it: the sound clips, the sound device, the settings store and the
// platform's services it was made on, and the App on them. The desktop and the browser each
// fill one in their own way (app/desktop_game.cpp, app/main_web.cpp).
struct ShellGame {
    eng::ClipLibrary clips;
    std::unique_ptr<eng::AudioBackend> audio;
    std::unique_ptr<eng::Settings> settings;
    eng::PlatformServices platform;
    std::unique_ptr<App> app;
};

}  // namespace game
