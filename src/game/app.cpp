#include "game/app.h"

#include <chrono>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "ads/mob_ads_network.h"
#include "ads/parental_gate.h"
#include "feedback/feedback.h"
#include "feedback/speech.h"
#include "frontend/parents_corner.h"
#include "frontend/go_home_dialog.h"
#include "game/autoplay.h"
#include "game/game_registry.h"
#include "game/gentle_no.h"
#include "game/hint_guide.h"
#include "game/monkey.h"
#include "game/replay.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/base/file_io.h"
#include "platform/base/log.h"
#include "platform/simulated/simulated_rating_prompt.h"
#include "platform/ui/screen_panel.h"
#include "platform/core/scene_file.h"
#include "platform/simulated/simulated_services.h"
#include "state/colours.h"
#include "state/game_manager.h"
#include "state/scene_list.h"
#include "state/sound_switches.h"
#include "state/stored_settings.h"
#include "texts/language.h"
#include "texts/texts.h"

namespace game {

std::vector<eng::SettingsRule> settings_rules() {
    std::vector<eng::SettingsRule> rules = stored::setting_rules();
    for (auto& r : eng::SimulatedRatingPrompt::setting_rules()) rules.push_back(r);
    return rules;
}

namespace {

// The grown-ups' texts speak --lang's language, else the device's, else English; the log
// says which and why, so a parent's "it is in English" can be answered from it.
void choose_language(const AppOptions& options, const eng::PlatformServices& device) {
    const texts::Language language = options.language.value_or(texts::choose_language(device.languages));
    texts::set_language(language);
    std::string why = "--lang";
    if (!options.language) {
        why = "the device's ";
        for (std::size_t i = 0; i < device.languages.size(); ++i) why += (i ? ", " : "") + device.languages[i];
        if (device.languages.empty()) why = "the device names none";
    }
    eng::log().info(std::string("language: ") + texts::code_of(language) + " (" + why + ")");
}

}  // namespace

App::App(const AppOptions& options, const AppServices& services, const eng::ClipLibrary& clips)
    : options_(options), services_(services), clips_(clips), assets_(options.content_dir) {
    choose_language(options, *services.platform);
    // A platform that says when a scene's files are here (the browser) brings them as the game
    // plays: scene 0's logo starts before the menu's pages and the glyph page have come.
    assets_.set_files_may_follow(content_may_follow());
    load_font();

    eng::WorldServices ws;
    ws.settings = services.settings;
    ws.audio = services.audio;
    ws.assets = &assets_;
    ws.platform = services.platform;
    world_ = std::make_unique<eng::World>(eng::with_simulated_services(ws, options.ads));
    const std::uint64_t seed = start_recording(options.seed ? options.seed
                                                            : static_cast<std::uint64_t>(
                                                                  std::chrono::steady_clock::now().time_since_epoch().count()));
    world_->random().reseed(seed);
    seed_ = seed;
    world_->set_button_clicks(button_clicks());
    GoHomeDialog::install(*world_);
    sound_switches::apply(*world_);  // the stored switches hold from the first sound on
    world_->set_scene_builder([this](eng::World& w, int index) { return build_scene(w, index); });
    world_->on_missing_scene = [this](int index) {
        // A scene file that is there but broken has said why already.
        if (!scene_exists(index))
            eng::log().info("scene " + std::to_string(index) + " is not built yet: the run ends here");
        // The monkey plays on: the game starts over, as a child would start it again.
        if (starts_again()) start();
        else finished_ = true;
    };
    world_->set_ads(std::make_unique<eng::SimulatedAdsSdk>(*world_, options.ads));
    // Offline adverts come with an offline device, so the loading picture agrees with them.
    if (options.ads == eng::AdsMode::offline)
        services.platform->reachability_probe = [] { return eng::Reachability::not_reachable; };
    if (options.autoplay || options.monkey_events > 0 || replayer_) {
        std::optional<int> button;  // the pickers' buttons: 1 yellow, 2 green, 3 black, 4 red
        if (options.colour) button = static_cast<int>(*options.colour) + 1;
        autoplayer_ = std::make_unique<Autoplayer>(*world_, button, seed);
    }
    // A replay checks what the monkey checks, so a monkey's finding shows again as it plays.
    if (options.monkey_events > 0 || replayer_)
        monkey_ = std::make_unique<Monkey>(*world_, *autoplayer_, registry(), seed, replayer_ ? 0 : options.monkey_events);
    if (!finished_) start();  // a recording that cannot be read or written ends the run first
}

// --replay: its touches instead of a hand's, and its seed unless --seed gives one; --record
// (and every monkey run, which keeps its events for a finding): the run's touches written down.
// The seed the run goes by.
std::uint64_t App::start_recording(std::uint64_t seed) {
    std::string error;
    if (!options_.replay.empty()) {
        Recording r;
        if (!read_recording(options_.replay, r, error)) return fail_start(error), seed;
        if (r.seed && !options_.seed) seed = *r.seed;
        replayer_ = std::make_unique<Replayer>(*world_, std::move(r.events));
    }
    if (!options_.record.empty() || options_.monkey_events > 0) recorder_ = std::make_unique<Recorder>(*world_, seed);
    if (!options_.record.empty() && !recorder_->stream_to(options_.record, error)) fail_start(error);
    return seed;
}

void App::fail_start(const std::string& error) {
    eng::log().error(error);
    exit_status_ = 1;
    finished_ = true;
}

// The monkey's run, and a replay that has events left (the monkey it recorded started again),
// go on where a child's run would end.
bool App::starts_again() const { return replayer_ ? !replayer_->done() : monkey_ != nullptr; }

void App::start() {
    const int first = options_.start_scene ? *options_.start_scene : first_scene();
    if (first != scenes::menu && scene_exists(scenes::menu)) {
        through_menu_.begin(first, assets_);
        world_->load_scene(scenes::menu);
    } else {
        apply_colour();
        world_->load_scene(first);
    }
}

App::~App() = default;

bool App::scene_exists(int build_index) const {
    // Any file there counts: one the loader cannot read gets its own error line from it.
    std::string nothing;
    const auto r = eng::read_file_start(assets_.path(scenes::file_name(build_index)), eng::max_scene_file_bytes, 0, nothing);
    return r.status != eng::FileRead::Status::missing;
}

// While the menu is being built, scene 0 holds only the objects that survive every load
// (no camera): the run then starts at the first level that exists, after scene 0's frame.
int App::first_scene() const {
    if (scene_has_camera(scenes::menu)) return scenes::menu;
    for (int i = 1; i < scenes::count; ++i)
        if (scene_exists(i)) return i;
    return scenes::menu;
}

bool App::scene_has_camera(int build_index) const {
    std::string text;
    if (!eng::read_file(assets_.path(scenes::file_name(build_index)), eng::max_scene_file_bytes, text).ok()) return false;
    const nlohmann::json scene = nlohmann::json::parse(text, nullptr, false);
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) return false;
    for (const auto& o : scene["objects"])
        if (o.is_object() && o.contains("camera")) return true;
    return false;
}

bool App::build_scene(eng::World& w, int build_index) {
    if (!scene_exists(build_index)) return false;
    const std::string path = assets_.path(scenes::file_name(build_index));
    // The colour flags are set as the start scene loads, after the menu's frame cleared them.
    if (through_menu_.colour_now(build_index)) apply_colour();
    // Without a sound manifest (a broken install) the game still runs, silently.
    const eng::SceneLoadOptions o{&registry(), clips_.names().empty() ? nullptr : &clips_};
    const eng::SceneLoadResult r = eng::load_scene_file(w, path, o);
    // The menu's pass-through frame of --scene N is followed by N, not by the selection.
    assets_.prefetch(through_menu_.read_ahead(build_index, scenes::next_scenes(build_index)));
    if (r.ok) {
        HintGuide::attach(w);
        GentleNo::attach(w);
        Speaker::of(w);  // made with the scene, so the first word said in play allocates nothing
        w.audio().prepare_arrived_clips();
    }
    if (!r.ok) {
        // The error line names the file and the field; the run ends there, and the world is
        // told the index was handled so that no "does not exist" line follows it.
        eng::log().error(r.error);
        exit_status_ = 1;
        finished_ = true;
    }
    return true;
}

// --colour stands in for the two pickers: the train flag and the bogie flag of that colour.
void App::apply_colour() {
    if (!options_.colour) return;
    GameManager& g = GameManager::Instance();
    for (Vehicle whose : {Vehicle::train, Vehicle::bogie}) {
        clear_colours(g, whose);
        g.*colour_flag(whose, *options_.colour) = true;
    }
}

// A scene asked for whose files have not all arrived: the scene on screen stays as it is,
// still and untouchable, until they have (then the load goes ahead as asked). The run's first
// scene is not asked for: the page starts the game once the files its first frame needs are
// there (the logo's; the menu's follow, Logo).
bool App::waiting_for_content() const {
    const std::optional<int> next = world_->pending_load();
    return next && world_->scene_index() >= 0 && services_.platform && !services_.platform->content_ready(*next);
}

void App::on_pointer(const eng::PointerEvent& e) {
    if (waiting_for_content()) return;
    using Kind = eng::PointerEvent::Kind;
    if (e.kind == Kind::down) world_->pointer_down(e.px);
    if (e.kind == Kind::move) world_->pointer_move(e.px);
    if (e.kind == Kind::up) world_->pointer_up(e.px);
}

void App::on_back() { world_->back_key(); }

void App::on_focus(bool active) { world_->audio().pause_all(!active); }

bool App::frame(float dt, int width_px, int height_px, eng::DrawList& out) {
    world_->set_screen_size({static_cast<float>(width_px), static_cast<float>(height_px)});
    if (!font_tried_) load_font();
    frame_shown_ = true;
    if (waiting_for_content()) {
        world_->collect_draw_list(out);
        return !finished_;
    }
    if (replayer_) replayer_->before_frame();
    else if (monkey_) monkey_->before_frame();
    else if (autoplayer_) autoplayer_->before_frame();
    world_->frame(dt);
    assets_.step();
    world_->audio().prepare_one_arrived_clip();
    frame_shown_ = !through_menu_.hides_frame(*world_);
    open_requested_overlay();
    if (frame_shown_) world_->collect_draw_list(out);  // which would load the pages it draws
    if (world_->platform().quit_requested) {
        world_->platform().quit_requested = false;
        if (starts_again()) start();  // the monkey found the way out: in again
        else finished_ = true;
    }
    if (monkey_) check_monkey();
    if (replayer_ && options_.replay_ends_run && replayer_->done() && world_->time() >= replayer_->last_time() + kReplayTail)
        finished_ = true;
    return !finished_;
}

// Every frame: a broken invariant ends the run with status 1 and the seed and event index
// to repeat it; the last event ends it with 0.
void App::check_monkey() {
    if (!monkey_->after_frame()) {
        eng::log().error(monkey_->finding());
        if (!replayer_) keep_monkey_events();
        eng::log().info(monkey_->summary());
        exit_status_ = 1;
        finished_ = true;
    } else if (monkey_->done() && !replayer_) {
        eng::log().info(monkey_->summary());
        finished_ = true;
    }
}

// A finding's events, to play again with --replay (streamed already with --record).
void App::keep_monkey_events() {
    std::string path = options_.record, error;
    if (path.empty()) {
        path = "toytrain-monkey-" + std::to_string(seed_) + ".replay";
        if (!eng::write_file_atomically(path, recorder_->text(), error)) return eng::log().error("monkey: " + error);
    }
    eng::log().info("monkey: the run's events are in " + path + "; play them again with --replay " + path +
                    " and the same --scene, --colour, --size and --ads");
}

std::optional<AppOptions::Overlay> overlay_from_name(const std::string& name) {
    using O = AppOptions::Overlay;
    for (auto [n, o] : {std::pair{"interstitial", O::interstitial}, std::pair{"rewarded", O::rewarded},
                        std::pair{"gate", O::gate}, std::pair{"rating", O::rating}, std::pair{"corner", O::corner}, std::pair{"home", O::home}})
        if (name == n) return o;
    return std::nullopt;
}

// --overlay: once the start scene runs, the overlay opens as the game would open it; an
// advert waits for the ads manager to have one loaded (the consent asked for is skipped).
void App::open_requested_overlay() {
    using O = AppOptions::Overlay;
    if (options_.overlay == O::none || through_menu_.start() || world_->pending_load()) return;
    MobAdsNetwork* ads = ads_manager();
    switch (options_.overlay) {
        case O::gate:
            if (ads) ParentalGate::open(*world_, MobAdsNetwork::store_link(ads->PackageName, world_->platform()));
            break;
        case O::corner:  // as a grown-up sees it once past the gate
            if (eng::Object* button = world_->find("parents"))
                if (auto* corner = button->get<ParentsCorner>()) corner->show_panel();
            break;
        case O::home: GoHomeDialog::open(*world_); break;
        case O::rating:
            world_->rating().count_event();
            world_->rating().show_if_conditions_met();
            break;
        case O::interstitial:
        case O::rewarded: {
            if (!ads) break;
            if (!overlay_ads_started_) ads->InitializeAds(), overlay_ads_started_ = true;
            const bool inter = options_.overlay == O::interstitial;
            if (inter ? !(ads->interstitial && ads->interstitial->is_loaded())
                      : !(ads->rewardedAd && ads->rewardedAd->is_loaded()))
                return;  // not yet: ask again next frame
            if (inter) ads->ShowInterstitial();
            else ads->ShowRewardedAd([] {}, [] {});
            break;
        }
        case O::none: break;
    }
    options_.overlay = O::none;
}

void App::expect_renderer() {
    hand_textures_to_renderer();
    const std::optional<int> shown_first = through_menu_.start() ? through_menu_.start() : world_->pending_load();
    const int first[] = {shown_first.value_or(0)};
    if (shown_first) assets_.prefetch(first);
}

bool App::content_may_follow() const { return static_cast<bool>(services_.platform->scene_content_ready); }

// The glyph page the text is drawn with. One that may still be on its way (it comes with the
// menu's files, and every scene waits for it) is loaded on the first frame it is there, asked
// without allocating until then. That frame takes in the scene's content as a load does
// (content_taken_in), and lays out every text already made, as a load lays out its own.
void App::load_font() {
    if (font_path_.empty()) font_path_ = assets_.path("fonts/DejaVuSans-Bold.glyphs");
    if (content_may_follow() && !eng::file_there(font_path_)) return;
    font_tried_ = true;
    ++content_taken_in_;
    std::string error;
    if (!font_.load(font_path_, error)) return eng::log().error(error);
    assets_.set_default_font(&font_);
    if (renderer_)
        font_.set_texture(renderer_->create_texture(font_.atlas_image(), false, true, eng::GlRenderer::Alpha::coverage));
    if (world_)
        for (const auto& o : world_->objects())
            if (!o->parent() && !o->destroyed()) eng::lay_out_texts(*world_, *o);
}

void App::on_renderer_ready(eng::GlRenderer& renderer) {
    renderer_ = &renderer;
    hand_textures_to_renderer();
    if (font_.loaded())
        font_.set_texture(renderer.create_texture(font_.atlas_image(), false, true, eng::GlRenderer::Alpha::coverage));
}

// Textures are made only once the renderer is ready: no scene is entered before the first frame.
void App::hand_textures_to_renderer() {
    if (textures_handed_) return;
    textures_handed_ = true;
    using Alpha = eng::GlRenderer::Alpha;
    const auto alpha = [](bool premultiplied) { return premultiplied ? Alpha::premultiplied : Alpha::straight; };
    assets_.set_textures(
        [this, alpha](const eng::Image& image, bool repeat, bool premultiplied) -> eng::TextureId {
            const eng::TextureId id = renderer_ ? renderer_->create_texture(image, repeat, true, alpha(premultiplied)) : 0;
            if (!id) eng::log().error("atlas texture: " + (renderer_ ? renderer_->last_error() : "no renderer yet"));
            return id;
        },
        [this](eng::TextureId id) {
            if (renderer_) renderer_->destroy_texture(id);
        },
        [this, alpha](eng::TextureId id, const eng::Image& image, bool repeat, bool premultiplied) {
            const bool refilled = renderer_ && renderer_->refill_texture(id, image, repeat, alpha(premultiplied));
            if (!refilled && renderer_) eng::log().error("atlas texture: " + renderer_->last_error() + " (made anew)");
            return refilled;
        });
    // The next scene's pages go up while this one plays, as far as a scene's texture memory
    // allows, so that its load frame has less to upload. None before the renderer is there.
    constexpr std::size_t kTextureBudget = 24u << 20;
    assets_.upload_ahead_within(kTextureBudget, [this] { return renderer_ ? renderer_->texture_bytes() : SIZE_MAX; });
}

}  // namespace game
