#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/render/assets.h"
#include "platform/render/font.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/services/platform_services.h"
#include "platform/services/ads_sdk.h"
#include "platform/services/rating_prompt.h"
#include "platform/core/tween.h"

namespace eng {

Object* Behaviour::find(std::string_view name) const {
    if (world().lookup_observer) world().lookup_observer(*this, name);
    return world().find(name);
}

// --- world ---

namespace {

// The backend the world plays through: the one handed in, else a silent one of its own.
AudioBackend& silent_unless(AudioBackend* given, std::unique_ptr<AudioBackend>& own) {
    if (given) return *given;
    static const ClipLibrary no_clips;
    own = std::make_unique<SilentAudio>(no_clips);
    return *own;
}

// A device without the store's review dialog: asked, it never appears, as the store's own may
// decide at any time.
class NoRatingPrompt : public RatingPrompt {
public:
    void show_if_conditions_met() override {}
    void count_event() override {}
};

}  // namespace

World::World(WorldServices s) : tweens_(std::make_unique<Tweens>()), mixer_(silent_unless(s.audio, own_audio_)) {
    if (!s.settings) own_settings_ = std::make_unique<MemorySettings>(), s.settings = own_settings_.get();
    if (!s.assets) own_assets_ = std::make_unique<Assets>(), s.assets = own_assets_.get();
    if (!s.platform) own_platform_ = std::make_unique<PlatformServices>(), s.platform = own_platform_.get();
    settings_ = s.settings;
    assets_ = s.assets;
    platform_ = s.platform;
    make_ads_ = std::move(s.make_ads);
    make_rating_ = std::move(s.make_rating);
    pointer_queue_.reserve(16);  // more finger events than a frame ever gets
    retired_colliders_.reserve(8);  // a frame takes one away for each part placed or delivered
    // More delayed calls than the game ever has waiting: asking for one in play (a failed
    // advert's retry, a hint's wait) allocates nothing.
    timers_.timers_.reserve(32), timers_.due_.reserve(32);
}

// The run ends: behaviours hear of it as of any destruction, so none keeps a stale pointer
// to its world (a static instance, say) into the next one.
World::~World() {
    tweens_->clear();
    for (std::size_t i = 0; i < objects_.size(); ++i)
        for (auto& b : objects_[i]->behaviours_)
            if (!b->removed_ && b->created_) {
                b->removed_ = true;
                b->on_destroyed();
            }
    for (auto& o : objects_) o->destroyed_ = true;
}

AdsSdk& World::ads() {
    if (!ads_) ads_ = make_ads_(*this);
    return *ads_;
}

AdsSdk& World::set_ads(std::unique_ptr<AdsSdk> sdk) {
    ads_ = std::move(sdk);
    return *ads_;
}

RatingPrompt& World::rating() {
    if (!rating_) rating_ = make_rating_ ? make_rating_(*this) : std::make_unique<NoRatingPrompt>();
    return *rating_;
}

RatingPrompt& World::set_rating(std::unique_ptr<RatingPrompt> prompt) {
    rating_ = std::move(prompt);
    return *rating_;
}

// The whole frame, in the order every behaviour can rely on.
void World::frame(float dt) {
    dt_ = dt;
    time_ += dt;
    ++frame_count_;
    timers_.begin_frame(time_, frame_count_);  // waits asked for this frame count from now
    back_went_down_ = false;  // until the pointer phase finds Back pressed
    if (ads_) ads_->deliver_events(time_);  // advert events raised since the last frame
    apply_pending_load();   // a load requested last frame replaces the scene now
    run_first_frames();     // created calls waiting for activation, then first frames
    detect_overlaps();      // overlap-began to both sides
    route_pointer();        // pointer down, drag steps, release, button taps
    run_every_frame();      // behaviours' every-frame calls
    step_components();      // sprite animations, particles, voices
    tweens_->step(dt);      // tweens and their completions
    timers_.run_due();      // timed sequences and delayed calls
    sweep();                // end-of-frame removals
}

Object& World::create(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name), next_id_++));
    Object& o = *objects_.back();
    // Room for what an object gets in play: a part its drag, the hint arrow its next bob
    // before the last one is swept.
    o.behaviours_.reserve(2);
    if (parent) o.set_parent(parent, false);
    index_add(o);
    return o;
}

void World::index_add(Object& o) { by_name_[o.name()].push_back(&o); }

void World::index_remove(Object& o) {
    auto it = by_name_.find(o.name());
    if (it == by_name_.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), &o), v.end());
    if (v.empty()) by_name_.erase(it);
}

Object* World::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() || it->second.empty() ? nullptr : it->second.front();
}

Object* World::find_by_id(std::uint32_t id) const {
    // Objects are kept in creation order, and ids count up with it.
    const auto it = std::lower_bound(objects_.begin(), objects_.end(), id,
                                     [](const std::unique_ptr<Object>& o, std::uint32_t wanted) { return o->id() < wanted; });
    return it != objects_.end() && (*it)->id() == id && !(*it)->destroyed() ? it->get() : nullptr;
}

std::span<Object* const> World::find_all(std::string_view name) const {
    auto it = by_name_.find(name);
    if (it == by_name_.end()) return {};
    return it->second;
}

void World::keep_across_loads(Object& o) {
    Object* root = &o;
    while (root->parent()) root = root->parent();
    root->survives_loads_ = true;
}

void World::destroy(Object& o) {
    if (o.destroyed_) return;
    // Children first, newest first, so a parent's on_destroyed still finds its children
    // alive. A child's on_destroyed may destroy or add siblings: look again after each one.
    while (Object* child = o.last_live_child()) destroy(*child);
    o.destroyed_ = true;
    any_destroyed_ = true;
    index_remove(o);
    if (&o == captured_) captured_ = nullptr;
    for (auto& b : o.behaviours_)
        if (!b->removed_) {
            b->removed_ = true;
            timers_.cancel(*b);
            if (b->created_) b->on_destroyed();
        }
    o.detach_from_parent();
}

// --- spares of the behaviours attached in play ---

World::Spares* World::spares_of(const std::type_info& type) {
    for (Spares& s : spares_)
        if (*s.type == type) return &s;
    return nullptr;
}

World::Spares& World::keep_spares_of(const std::type_info& type) {
    if (Spares* s = spares_of(type)) return *s;
    return spares_.push_back({&type, {}}), spares_.back();
}

std::size_t World::attached_of(const std::type_info& type) const {
    std::size_t n = 0;
    for (auto& o : objects_)
        for (auto& b : o->behaviours_) n += !b->removed_ && typeid(*b) == type;
    return n;
}

Behaviour* World::take_spare(const std::type_info& type) {
    Spares* spares = spares_of(type);
    if (!spares || spares->ready.empty()) return nullptr;
    Behaviour* spare = spares->ready.back().release();
    spares->ready.pop_back();
    return spare;
}

// At the end of a frame, when nothing refers to the removed behaviour any more.
void World::keep_as_spare(std::unique_ptr<Behaviour>& b) {
    if (Spares* spares = spares_of(typeid(*b))) spares->ready.push_back(std::move(b));
}

void World::attach(Object& o, std::unique_ptr<Behaviour> b) {
    b->object_ = &o;
    Behaviour& ref = *b;
    o.behaviours_.push_back(std::move(b));
    if (building_ || !o.active_in_hierarchy())
        awaiting_created_.push_back(&ref);
    else
        call_created(ref);
}

void World::call_created(Behaviour& b) {
    if (b.created_ || !b.live()) return;
    b.created_ = true;
    b.on_created();
    if (b.live() && b.object().active_in_hierarchy()) b.on_enabled();
}

void World::end_scene_build() {
    if (--building_ > 0) return;
    // Index loop: created calls may attach more behaviours.
    for (std::size_t i = 0; i < awaiting_created_.size(); ++i) {
        Behaviour* b = awaiting_created_[i];
        if (b->live() && b->object().active_in_hierarchy()) call_created(*b);
    }
    std::erase_if(awaiting_created_, [](Behaviour* b) { return b->created_ || !b->live(); });
}

void World::remove(Behaviour& b) {
    if (b.removed_) return;
    b.removed_ = true;
    any_destroyed_ = true;
    timers_.cancel(b);
    if (b.created_) b.on_destroyed();
}

void World::activation_changed(Object& o, bool now_active) {
    auto visit = [&](auto& self, Object& node) -> void {
        if (&node != &o && !node.active_self()) return;  // stays inactive under its own flag
        for (std::size_t i = 0; i < node.behaviours_.size(); ++i) {
            Behaviour& b = *node.behaviours_[i];
            if (!b.live()) continue;
            if (now_active) {
                if (!b.created_) call_created(b);
                else b.on_enabled();
            } else if (b.created_) {
                b.on_disabled();
            }
        }
        for (Object* child = node.first_child_; child;) {
            Object* next = child->next_sibling_;  // read first: a call may move the child elsewhere
            self(self, *child);
            child = next;
        }
    };
    visit(visit, o);
}

// --- scenes ---

void World::load_scene(int build_index) {
    pending_load_ = build_index;
    load_requests_.push_back(build_index);
    assets().coming(build_index);  // its pages decode while this frame ends
}

void World::apply_pending_load() {
    if (!pending_load_) return;
    const int index = *pending_load_;
    pending_load_.reset();
    if (captured_) captured_ = nullptr, pointer_held_ = false;
    // Index loop: on_destroyed calls may create objects.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        Object* root = objects_[i].get();
        while (root->parent()) root = root->parent();
        if (!root->survives_loads_) destroy(*objects_[i]);
    }
    sweep();
    overlaps_.clear();
    scene_index_ = index;
    assets().enter_scene(index);  // its pages up, the last scene's others released
    begin_scene_build();
    const bool built = scene_builder_ && scene_builder_(*this, index);
    end_scene_build();
    reserve_overlaps();
    if (built) log().info("scene " + std::to_string(index) + " loaded");  // the way a run took
    if (!built) {
        // The shell says what a scene that is not there means: a run may end at a scene that
        // is not built yet, which is no error.
        if (on_missing_scene) on_missing_scene(index);
        else log().error("scene " + std::to_string(index) + " does not exist");
    }
}

void World::run_first_frames() {
    for (std::size_t i = 0; i < awaiting_created_.size(); ++i) {
        Behaviour* b = awaiting_created_[i];
        if (b->live() && b->object().active_in_hierarchy()) call_created(*b);
    }
    std::erase_if(awaiting_created_, [](Behaviour* b) { return b->created_ || !b->live(); });

    // Only behaviours created before this phase start now; ones attached by a first frame
    // start at the next frame.
    const std::size_t count = objects_.size();
    starting_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        Object& o = *objects_[i];
        if (o.destroyed_ || !o.active_in_hierarchy()) continue;
        for (auto& b : o.behaviours_)
            if (b->created_ && !b->started_ && !b->removed_) starting_.push_back(b.get());
    }
    for (Behaviour* b : starting_) {
        if (!b->live() || !b->object().active_in_hierarchy()) continue;
        b->started_ = true;
        b->on_first_frame();
    }
}

// --- overlaps ---

// Room for every pair of the loaded scene's colliders to touch (parts piled in a cabinet
// do), so that the overlap pass allocates nothing in play. Capped: a scene of hundreds of
// colliders is not one where most of them touch.
void World::reserve_overlaps() {
    constexpr std::size_t kMostPairs = 8192;
    std::size_t colliders = 0;
    for (auto& o : objects_) colliders += o->collider() != nullptr;
    const std::size_t pairs = std::min(kMostPairs, colliders * (colliders - (colliders > 0)) / 2);
    boxes_.reserve(colliders);
    overlaps_.reserve(pairs);
    overlaps_now_.reserve(pairs);
}

void World::detect_overlaps() {
    boxes_.clear();
    for (auto& up : objects_) {
        Object& o = *up;
        if (o.destroyed_ || !o.collider() || !o.active_in_hierarchy()) continue;
        Vec2 mn, mx;
        o.collider()->world_bounds(o, mn, mx);
        boxes_.push_back({&o, mn, mx});
    }
    overlaps_now_.clear();
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        for (std::size_t j = i + 1; j < boxes_.size(); ++j) {
            const auto &a = boxes_[i], &b = boxes_[j];
            if (a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y) continue;
            overlaps_now_.push_back({a.o->id(), b.o->id()});
        }
    std::sort(overlaps_now_.begin(), overlaps_now_.end());
    for (auto& pair : overlaps_now_) {
        if (std::binary_search(overlaps_.begin(), overlaps_.end(), pair)) continue;
        Object* a = nullptr;
        Object* b = nullptr;
        for (auto& box : boxes_) {
            if (box.o->id() == pair.first) a = box.o;
            if (box.o->id() == pair.second) b = box.o;
        }
        auto tell = [](Object* self, Object* other) {
            for (std::size_t k = 0; k < self->behaviours_.size(); ++k) {
                Behaviour& beh = *self->behaviours_[k];
                if (beh.live() && beh.created_ && self->collider() && other->collider() && !other->destroyed())
                    beh.on_overlap_began(*other);
            }
        };
        tell(a, b);
        tell(b, a);
    }
    std::swap(overlaps_, overlaps_now_);
}

// --- input ---

void World::pointer_down(Vec2 px) {
    if (input_observer) input_observer(Input::down, px);
    pointer_queue_.push_back({PointerEventQueued::Kind::down, px});
}
void World::pointer_move(Vec2 px) {
    if (input_observer) input_observer(Input::move, px);
    pointer_queue_.push_back({PointerEventQueued::Kind::move, px});
}
void World::pointer_up(Vec2 px) {
    if (input_observer) input_observer(Input::up, px);
    pointer_queue_.push_back({PointerEventQueued::Kind::up, px});
}
void World::back_key() {
    if (input_observer) input_observer(Input::back, {});
    back_pending_ = true;
}

Object* World::pointer_target() const { return captured_ && !captured_->destroyed_ ? captured_ : nullptr; }

Object* World::main_camera() const {
    if (Object* named = find("Main Camera"); named && named->camera()) return named;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->camera() && o->active_in_hierarchy()) return o.get();
    return nullptr;
}

ViewRect World::view() const {
    Object* cam = main_camera();
    if (!cam) return Camera{}.view(Object(const_cast<World&>(*this), "", 0), screen_size_);
    return cam->camera()->view(*cam, screen_size_);
}

Vec2 World::screen_to_world(Vec2 px) const {
    Object* cam = main_camera();
    if (!cam) return Camera{}.screen_to_world(Object(const_cast<World&>(*this), "", 0), px, screen_size_);
    return cam->camera()->screen_to_world(*cam, px, screen_size_);
}

Vec2 World::world_to_screen(Vec2 world) const {
    Object* cam = main_camera();
    if (!cam) return Camera{}.world_to_screen(Object(const_cast<World&>(*this), "", 0), world, screen_size_);
    return cam->camera()->world_to_screen(*cam, world, screen_size_);
}

static int sorting_order(const Object& o) {
    if (o.sprite()) return o.sprite()->order;
    if (o.text()) return o.text()->order;
    return 0;
}

// Topmost collider under the point: highest sorting order, then nearest z, then newest.
Object* World::hit_test(Vec2 world) const {
    Object* best = nullptr;
    int best_order = 0;
    float best_z = 0;
    for (auto& up : objects_) {
        Object& o = *up;
        if (o.destroyed_ || !o.collider() || !o.active_in_hierarchy()) continue;
        if (!o.collider()->contains(o, world)) continue;
        const int order = sorting_order(o);
        const float z = o.position().z;
        if (!best || order > best_order || (order == best_order && z <= best_z)) {
            best = &o;
            best_order = order;
            best_z = z;
        }
    }
    return best;
}

template <class Fn>
static void for_each_live_behaviour(Object& o, Fn fn) {
    for (std::size_t i = 0; i < o.behaviours().size(); ++i) {
        Behaviour& b = *o.behaviours()[i];
        if (o.destroyed() || !o.active_in_hierarchy()) return;
        if (b.live() && b.started()) fn(b);
    }
}

void World::pointer_pressed(Vec2 px) {
    pointer_px_ = px;
    pointer_held_ = true;
    pressed_this_frame_ = true;
    ++touches_;
    captured_ = hit_test(screen_to_world(px));
    last_pressed_ = captured_ ? captured_->id() : 0;
    if (!captured_) return;
    if (Button* b = captured_->button(); b && b->enabled) b->pressed = true;
    for_each_live_behaviour(*captured_, [](Behaviour& b) { b.on_pointer_down(); });
}

void World::pointer_released(Vec2 px) {
    pointer_px_ = px;
    pointer_held_ = false;
    Object* target = pointer_target();
    captured_ = nullptr;
    if (!target || !target->collider()) return;
    for_each_live_behaviour(*target, [](Behaviour& b) { b.on_pointer_up(); });
    Button* button = target->button();
    if (!button) return;
    const bool was_pressed = button->pressed;
    button->pressed = false;
    if (!was_pressed || !button->enabled || !target->collider()) return;
    if (!target->collider()->contains(*target, screen_to_world(px))) return;  // slid off: no tap
    tap(*button);
}

void World::tap(const Button& button) {
    tapping_ = true;
    tap_clicked_ = false;
    // Copied first: a call may load a scene or destroy the button's object.
    const std::vector<Button::Call> also = button.also;
    if (Object* receiver = find(button.target)) receiver->send(button.method);
    for (const Button::Call& c : also)
        if (Object* receiver = find(c.target)) receiver->send(c.method);
    tapping_ = false;
    // The clicks take turns, so taps sound varied without drawing on the game's random numbers.
    if (!tap_clicked_ && !button_clicks_.empty())
        mixer_.play(button_clicks_[next_click_++ % button_clicks_.size()], false, 1);
}

void World::heard(const std::string& clip) {
    if (tapping_ && std::find(button_clicks_.begin(), button_clicks_.end(), clip) != button_clicks_.end())
        tap_clicked_ = true;
}

// The close button Back stands for: enabled, live and tappable, on the topmost overlay
// (highest sorting order, then newest).
Object* World::back_closer() const {
    Object* best = nullptr;
    int best_order = 0;
    for (auto& up : objects_) {
        Object& o = *up;
        if (o.destroyed_ || !o.active_in_hierarchy() || !o.collider() || !o.button()) continue;
        if (!o.button()->closes_on_back || !o.button()->enabled) continue;
        if (!best || sorting_order(o) >= best_order) best = &o, best_order = sorting_order(o);
    }
    return best;
}

void World::route_pointer() {
    pressed_this_frame_ = false;
    for (std::size_t i = 0; i < pointer_queue_.size(); ++i) {
        const PointerEventQueued e = pointer_queue_[i];
        switch (e.kind) {
            case PointerEventQueued::Kind::down:
                if (pointer_held_) pointer_released(e.px);
                pointer_pressed(e.px);
                break;
            case PointerEventQueued::Kind::move: pointer_px_ = e.px; break;
            case PointerEventQueued::Kind::up:
                if (pointer_held_) pointer_released(e.px);
                break;
        }
    }
    pointer_queue_.clear();
    // Drag steps run on every frame the finger stays down after the frame it went down in.
    if (pointer_held_ && !pressed_this_frame_)
        if (Object* target = pointer_target(); target && target->collider())
            for_each_live_behaviour(*target, [](Behaviour& b) { b.on_pointer_drag(); });
    if (back_pending_) {
        back_pending_ = false;
        // The topmost closable overlay takes Back first: the scene below does not see it.
        if (Object* closer = back_closer()) {
            tap(*closer->button());
        } else {
            back_went_down_ = true;
            if (on_back) on_back();
        }
    }
}

// --- every frame ---

void World::run_every_frame() {
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Object& o = *objects_[i];
        if (o.destroyed_ || !o.active_in_hierarchy()) continue;
        for_each_live_behaviour(o, [](Behaviour& b) { b.on_every_frame(); });
    }
}

void World::step_components() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        Object& o = *objects_[i];
        if (o.destroyed_ || !o.active_in_hierarchy()) continue;
        if (o.animator()) o.animator()->advance(dt_, o.sprite());
        if (o.particles()) o.particles()->simulate(o, dt_, random_);
    }
    mixer_.update(dt_);
}

// --- end of frame ---

void World::sweep() {
    retired_colliders_.clear();
    if (!any_destroyed_) return;
    any_destroyed_ = false;
    tweens_->drop_destroyed();
    timers_.drop_dead();
    std::erase_if(awaiting_created_, [](Behaviour* b) { return !b->live(); });
    for (auto& o : objects_) {
        // Removed ones of a kept type wait as spares; the others go here or with their object.
        for (auto& b : o->behaviours_)
            if (b->removed_) keep_as_spare(b);
        if (o->destroyed_) continue;
        std::erase_if(o->behaviours_, [](const std::unique_ptr<Behaviour>& b) { return !b || b->removed_; });
    }
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed_; });
}

}  // namespace eng
