#include "depot/depot_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/mob_ads_network.h"
#include "feedback/feedback.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "state/depot_store.h"
#include "state/game_manager.h"
#include "state/scene_list.h"

using eng::Ease;
using eng::Object;
using eng::Vec2;

namespace {

// A pair in its own units (drawn at half size): from the wagon's back to the engine's front,
// from the rails to the wagon's roof. A tap inside it is a tap on that train.
constexpr Vec2 kPairLow{-6.7f, -1.2f}, kPairHigh{1.7f, 1.6f};

// Frames by colour (yellow, green, black, red): the finale's engine and wagon.
const char* const kEngineFrames[] = {"train3", "train4", "train2", "train1"};
const char* const kWagonFrames[] = {"bogie2", "bogie4", "bogie1", "bogie3"};
constexpr int kWheels = 4;

constexpr float kTapSlop = 0.2f;       // a finger that moves less than this taps
constexpr float kOverscroll = 0.35f;   // past either end the shed follows at this fraction
constexpr float kEndMargin = 0.4f;     // room beyond the last stall when scrolled to the end
constexpr float kDriveIn = 3.0f;       // seconds from off the screen to the stall
constexpr float kBobUp = 0.16f;

std::string build_name(int n) { return "build" + std::to_string(n); }

void dress(eng::World& w, const std::string& pair, const depot::Build& b) {
    if (Object* e = w.find(pair + "_engine"); e && e->sprite()) e->sprite()->set_frame(kEngineFrames[b.engine]);
    if (Object* c = w.find(pair + "_wagon"); c && c->sprite()) c->sprite()->set_frame(kWagonFrames[b.wagon]);
}

}  // namespace

std::span<const eng::Method> depot_scene::methods() const {
    static const eng::Method table[] = {
        eng::method<&depot_scene::home>("home"),     eng::method<&depot_scene::play>("play"),
        eng::method<&depot_scene::parked>("parked"), eng::method<&depot_scene::settle>("settle"),
    };
    return table;
}

// The child's own place: no adverts here.
void depot_scene::on_first_frame() {
    if (MobAdsNetwork* ads = ads_manager()) ads->HideBanner();
    show_builds();
    GameManager& game = GameManager::Instance();
    if (game.depot_arrival && shown_ > 0)
        if (Object* newest = find(build_name(1))) drive_in(*newest);
    game.depot_arrival = false;
}

void depot_scene::show_builds() {
    const std::vector<depot::Build> builds = depot::read(world().settings());
    shown_ = std::min(static_cast<int>(builds.size()), depot::kKept);
    rest_y_.assign(depot::kKept, 0);
    for (int n = 1; n <= shown_; ++n) {
        Object* pair = find(build_name(n));
        if (!pair) continue;
        rest_y_[n - 1] = pair->local_position().y;
        pair->set_active(true);
        dress(world(), build_name(n), builds[n - 1]);
    }
    if (Object* empty = find("empty_shed")) empty->set_active(shown_ == 0);
}

// From beyond the left edge of the view, braking into its stall, wheels turning.
void depot_scene::drive_in(Object& pair) {
    const eng::Vec3 at = pair.local_position();
    pair.set_local_position({world().view().left - 2.5f, at.y, at.z});
    world().tweens().move(&pair, {.x = at.x}).time(kDriveIn).ease(Ease::easeOutQuad).local().then(this, "parked", &pair);
    for (int i = 1; i <= kWheels; ++i)
        world().tweens().rotate(find(pair.name() + "_wheel" + std::to_string(i)), -1080).time(kDriveIn)
            .ease(Ease::easeOutQuad).local();
    play_cue(world(), Cue::train_finished);
}

void depot_scene::parked(Object* pair) {
    if (!pair) return;
    if (Object* stars = find("stars"); stars && stars->particles()) {
        stars->set_position({pair->position().x - 1.2f, pair->position().y + 0.6f, 0});
        stars->particles()->play(*stars);
    }
    toot(*pair);
}

// A toot and a hop; a train already hopping or driving in only toots.
void depot_scene::toot(Object& pair) {
    play_cue(world(), Cue::toot);
    if (world().tweens().has(&pair)) return;
    world().tweens().move(&pair, {.y = pair.local_position().y + kBobUp}).time(0.15f).ease(Ease::easeOutQuad).local()
        .then(this, "settle", &pair);
}

void depot_scene::settle(Object* pair) {
    if (!pair) return;
    const int n = std::atoi(pair->name().c_str() + 5);  // "build" + n
    if (n < 1 || n > static_cast<int>(rest_y_.size())) return;
    world().tweens().move(pair, {.y = rest_y_[n - 1]}).time(0.35f).ease(Ease::easeOutBounce).local();
}

void depot_scene::home() {
    if (leaving_) return;
    leaving_ = true;
    world().load_scene(scenes::menu);
}

void depot_scene::play() {
    if (leaving_) return;
    leaving_ = true;
    world().load_scene(scenes::selection);
}

void depot_scene::on_every_frame() {
    if (world().back_went_down()) home();
}

// --- the drag that slides the shed, and the tap that toots ---

float depot_scene::pointer_x() const { return world().screen_to_world(world().pointer_screen()).x; }

// Scrolled to the end, the last stall's right edge stands a little inside the view.
float depot_scene::scroll_min() const {
    const int stalls = (shown_ + 1) / 2;
    const float last_right = first_stall_x + (stalls - 0.5f) * stall;
    return std::min(0.0f, world().view().right - kEndMargin - last_right);
}

void depot_scene::on_pointer_down() {
    Object* shed = find("shed");
    if (!shed) return;
    world().tweens().stop_all(shed);
    down_x_ = pointer_x();
    shed_at_down_ = last_x_ = shed->local_position().x;
    velocity_ = 0;
    dragged_ = false;
}

void depot_scene::on_pointer_drag() {
    Object* shed = find("shed");
    if (!shed) return;
    const float moved = pointer_x() - down_x_;
    if (std::fabs(moved) > kTapSlop) dragged_ = true;
    if (!dragged_) return;
    float x = shed_at_down_ + moved;
    const float lo = scroll_min();
    if (x > 0) x *= kOverscroll;
    if (x < lo) x = lo + (x - lo) * kOverscroll;
    const float dt = std::max(world().delta_time(), 1e-3f);
    velocity_ = (x - last_x_) / dt;
    last_x_ = x;
    const eng::Vec3 p = shed->local_position();
    shed->set_local_position({x, p.y, p.z});
}

// A drag glides on a little and comes to rest inside the ends; a tap toots the train under it.
void depot_scene::on_pointer_up() {
    Object* shed = find("shed");
    if (!shed) return;
    if (!dragged_) {
        if (Object* pair = pair_at(world().screen_to_world(world().pointer_screen()))) toot(*pair);
        return;
    }
    constexpr float kGlide = 0.25f;  // seconds of the release speed carried on
    const float to = std::clamp(shed->local_position().x + velocity_ * kGlide, scroll_min(), 0.0f);
    world().tweens().move(shed, {.x = to}).time(0.5f).ease(Ease::easeOutCubic).local();
}

Object* depot_scene::pair_at(Vec2 p) const {
    for (int n = 1; n <= shown_; ++n) {
        Object* pair = find(build_name(n));
        if (!pair || !pair->active_in_hierarchy()) continue;
        const Vec2 local = pair->to_local(p);
        if (local.x > kPairLow.x && local.x < kPairHigh.x && local.y > kPairLow.y && local.y < kPairHigh.y) return pair;
    }
    return nullptr;
}
