// The running game: the loaded scenes' objects, the frame loop, input routing, overlaps,
// timers, and the services behaviours reach through world().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/base/string_map.h"
#include "platform/core/behaviour.h"
#include "platform/core/components.h"
#include "platform/core/object.h"
#include "platform/core/timers.h"
#include "platform/base/random.h"

namespace eng {

class AdsSdk;
class Assets;
struct DrawList;
struct PlatformServices;
class RatingPrompt;
class Settings;
class Tweens;

struct WorldServices {
    Settings* settings = nullptr;          // nullptr: an in-memory store owned by the world
    AudioBackend* audio = nullptr;         // nullptr: silent
    Assets* assets = nullptr;              // nullptr: the default content folder
    PlatformServices* platform = nullptr;  // nullptr: recorded only
    // The ads SDK and the rating prompt, made on first use unless set_ads / set_rating came
    // first; without make_rating, a prompt that never appears. The engine core knows only their interfaces; the shells and the headless driver
    // hand in the simulated ones (platform/simulated/simulated_services.h).
    std::function<std::unique_ptr<AdsSdk>(World&)> make_ads;
    std::function<std::unique_ptr<RatingPrompt>(World&)> make_rating;
};

class World {
public:
    explicit World(WorldServices services = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One frame, in the engine's fixed order (see world.cpp).
    void frame(float dt);

    // --- objects ---
    Object& create(std::string name, Object* parent = nullptr);
    Object* find(std::string_view name) const;  // first live object of that name
    // The live object of that id, or nullptr once it is gone (ids are never reused): what a
    // callback can hold, in a few bytes, where a pointer could outlive its object.
    Object* find_by_id(std::uint32_t id) const;
    // Every live object of that name, oldest first; valid until the next create or destroy.
    std::span<Object* const> find_all(std::string_view name) const;
    void keep_across_loads(Object& root);
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

    // --- scenes ---
    // Builds the scene of a build index into this world; false when there is none. A builder
    // that finds the scene's file broken says so itself and returns true.
    using SceneBuilder = std::function<bool(World&, int build_index)>;
    void set_scene_builder(SceneBuilder builder) { scene_builder_ = std::move(builder); }
    void load_scene(int build_index);  // takes effect at the start of the next frame
    int scene_index() const { return scene_index_; }
    std::optional<int> pending_load() const { return pending_load_; }
    const std::vector<int>& load_requests() const { return load_requests_; }
    // Called instead of an error line when a requested scene could not be built (the shell
    // decides what to say and do).
    std::function<void(int)> on_missing_scene;

    // --- input (queued by the shell, routed in the frame's pointer phase) ---
    void pointer_down(Vec2 screen_px);
    void pointer_move(Vec2 screen_px);
    void pointer_up(Vec2 screen_px);
    void back_key();
    // Back went down this frame: true from the pointer phase to the frame's end, for any
    // behaviour's every-frame step (the exit dialog's, say). Not when an overlay's close
    // button (Button::closes_on_back) took it.
    bool back_went_down() const { return back_went_down_; }
    std::function<void()> on_back;  // the Back key, when no scene code took it
    // The clips a tapped button plays, one after the other (none: taps are silent). A button
    // whose own code plays one of these clips on its tap makes that click instead.
    void set_button_clicks(std::vector<std::string> clips) { button_clicks_ = std::move(clips); }
    // Every clip an object plays passes here, so a tap knows whether its code clicked.
    void heard(const std::string& clip);
    Vec2 pointer_screen() const { return pointer_px_; }
    bool pointer_held() const { return pointer_held_; }
    // How many times a finger has gone down since the world began (a tap between two
    // frames counts too): what a guide watching for any touch compares.
    std::uint64_t touches() const { return touches_; }
    // The id of the object the last finger-down went to (0: none), whether or not it reacted.
    std::uint32_t last_pressed() const { return last_pressed_; }
    Object* pointer_target() const;
    void set_screen_size(Vec2 px) { screen_size_ = px; }
    Vec2 screen_size() const { return screen_size_; }
    Object* main_camera() const;
    // The collider a finger at this world point would touch (topmost), or nullptr.
    Object* collider_at(Vec2 world) const { return hit_test(world); }
    ViewRect view() const;  // what the main camera shows on this screen
    Vec2 screen_to_world(Vec2 screen_px) const;
    Vec2 world_to_screen(Vec2 world) const;

    // --- clock ---
    double time() const { return time_; }
    float delta_time() const { return dt_; }
    std::uint64_t frame_count() const { return frame_count_; }

    // --- services ---
    Tweens& tweens() { return *tweens_; }
    Timers& timers() { return timers_; }
    Random& random() { return random_; }
    Settings& settings() { return *settings_; }
    const Settings& settings() const { return *settings_; }
    // Every sound goes through here: the mixer holds the music, sounds and voice switches.
    Mixer& audio() { return mixer_; }
    Assets& assets() { return *assets_; }
    PlatformServices& platform() { return *platform_; }
    // The ads SDK and the rating prompt: made by the services' factories unless set.
    AdsSdk& ads();
    AdsSdk& set_ads(std::unique_ptr<AdsSdk> sdk);
    RatingPrompt& rating();
    RatingPrompt& set_rating(std::unique_ptr<RatingPrompt> prompt);

    // --- checks ---
    // Told of every name a behaviour looks up (the monkey holds it to the registry's lists).
    std::function<void(const Behaviour&, std::string_view name)> lookup_observer;
    // Told of every finger event and Back as it comes in, from the shell, the autoplayer or the
    // monkey, before the frame that handles it (a run's recording).
    enum class Input { down, move, up, back };
    std::function<void(Input, Vec2 screen_px)> input_observer;

    // --- drawing ---
    void collect_draw_list(DrawList& out);

    // --- behaviours attached in play ---
    // Room for `count` behaviours of type T (a drag on each part that arrives, say) to be
    // attached while the scene runs without allocating: a level asks for it as it loads. From
    // then on the world keeps its T's: one removed, or on a destroyed object, waits as a spare
    // from the end of its frame, and the next T attached is built in its place.
    template <class T>
    void keep_room_for(std::size_t count);

    // --- used by Object ---
    Behaviour* take_spare(const std::type_info& type);  // nullptr when none of that type waits
    void attach(Object& object, std::unique_ptr<Behaviour> behaviour);
    void remove(Behaviour& behaviour);
    void destroy(Object& object);
    void activation_changed(Object& object, bool now_active);
    void retire(std::unique_ptr<BoxCollider> collider) { retired_colliders_.push_back(std::move(collider)); }

    // While a scene file is being built, created calls wait until every object exists.
    void begin_scene_build() { ++building_; }
    void end_scene_build();

private:
    struct PointerEventQueued {
        enum class Kind { down, move, up } kind;
        Vec2 px;
    };
    void apply_pending_load();
    void run_first_frames();
    void detect_overlaps();
    void reserve_overlaps();
    void route_pointer();
    void run_every_frame();
    void step_components();
    void sweep();
    void index_add(Object& o);
    void index_remove(Object& o);
    void call_created(Behaviour& b);
    Object* hit_test(Vec2 world) const;
    void pointer_pressed(Vec2 px);
    void pointer_released(Vec2 px);
    void tap(const Button& button);
    Object* back_closer() const;

    std::vector<std::unique_ptr<Object>> objects_;
    StringMap<std::vector<Object*>> by_name_;
    std::uint32_t next_id_ = 1;
    bool any_destroyed_ = false;
    std::vector<Behaviour*> awaiting_created_;
    struct Spares {
        const std::type_info* type;
        std::vector<std::unique_ptr<Behaviour>> ready;  // removed, never referenced again
    };
    std::vector<Spares> spares_;  // one entry per type kept, in the order first asked for
    Spares* spares_of(const std::type_info& type);  // nullptr when the type is not kept
    Spares& keep_spares_of(const std::type_info& type);
    std::size_t attached_of(const std::type_info& type) const;
    void keep_as_spare(std::unique_ptr<Behaviour>& behaviour);
    std::vector<std::unique_ptr<BoxCollider>> retired_colliders_;
    int building_ = 0;

    SceneBuilder scene_builder_;
    std::optional<int> pending_load_;
    int scene_index_ = -1;
    std::vector<int> load_requests_;

    std::vector<PointerEventQueued> pointer_queue_;
    Vec2 pointer_px_{};
    Vec2 screen_size_{1280, 720};
    bool pointer_held_ = false;
    std::uint64_t touches_ = 0;
    std::uint32_t last_pressed_ = 0;
    bool pressed_this_frame_ = false;
    Object* captured_ = nullptr;
    std::uint32_t captured_id_ = 0;
    bool back_pending_ = false;
    std::vector<std::string> button_clicks_;
    std::size_t next_click_ = 0;
    bool tapping_ = false, tap_clicked_ = false;
    bool back_went_down_ = false;

    std::vector<std::pair<std::uint32_t, std::uint32_t>> overlaps_, overlaps_now_;

    double time_ = 0;
    float dt_ = 0;
    std::uint64_t frame_count_ = 0;

    std::unique_ptr<Tweens> tweens_;
    Timers timers_;
    Random random_;
    std::unique_ptr<Settings> own_settings_;
    std::unique_ptr<AudioBackend> own_audio_;
    std::unique_ptr<Assets> own_assets_;
    std::unique_ptr<PlatformServices> own_platform_;
    Settings* settings_;
    Mixer mixer_;
    Assets* assets_;
    PlatformServices* platform_;
    std::unique_ptr<AdsSdk> ads_;
    std::unique_ptr<RatingPrompt> rating_;
    std::function<std::unique_ptr<AdsSdk>(World&)> make_ads_;
    std::function<std::unique_ptr<RatingPrompt>(World&)> make_rating_;

    enum class DrawKind { sprite, particles, text };
    struct DrawItem {
        int order;
        float z;
        std::uint32_t id;
        const Object* object;
        DrawKind kind;
    };
    std::vector<DrawItem> draw_items_;
    std::vector<Behaviour*> starting_;
    struct OverlapBox {
        Object* o;
        Vec2 min, max;
    };
    std::vector<OverlapBox> boxes_;
};

template <class T>
void World::keep_room_for(std::size_t count) {
    Spares& spares = keep_spares_of(typeid(T));
    while (spares.ready.size() < count) spares.ready.push_back(std::make_unique<T>());
    // Every T there is may come back as a spare in the same frame: room for all of them.
    spares.ready.reserve(spares.ready.size() + attached_of(typeid(T)));
}

}  // namespace eng
