#include "platform/render/assets.h"
#include "platform/simulated/ads_simulated.h"

#include <algorithm>
#include <cmath>

#include "platform/core/components.h"
#include "platform/base/log.h"
#include "platform/ui/screen_panel.h"
#include "platform/core/world.h"

namespace eng {

// Compares with the names ads_mode_name gives, so each spelling is written once. A new mode has to
// join this list as well, or its name is not recognised. The match is exact, including case.
std::optional<AdsMode> ads_mode_from_name(std::string_view name) {
    for (AdsMode m : {AdsMode::fill, AdsMode::nofill, AdsMode::fail, AdsMode::slow, AdsMode::offline})
        if (name == ads_mode_name(m)) return m;
    return std::nullopt;
}

const char* ads_mode_name(AdsMode mode) {
    switch (mode) {
        case AdsMode::fill: return "fill";
        case AdsMode::nofill: return "nofill";
        case AdsMode::fail: return "fail";
        case AdsMode::slow: return "slow";
        case AdsMode::offline: return "offline";
    }
    return "fill";
}

// --- the adverts handed to the game ---

namespace {

using Sdk = std::weak_ptr<QueuedAdsSdk*>;

// The weak pointer leads to a small cell holding the SDK's address, not to the SDK itself. The
// SDK's self_ owns that cell, so once the SDK is destroyed the lock fails and the caller gets
// nullptr. The returned pointer keeps nothing alive and is meant for immediate use.
QueuedAdsSdk* alive(const Sdk& sdk) {
    auto p = sdk.lock();
    return p ? *p : nullptr;
}

// What every simulated advert does alike: it loads through the queue, and raises the
// lifecycle events the queue delivers to it.
template <class Kind>
class SimAd : public Kind, public QueuedAdsSdk::Ad {
public:
    SimAd(Sdk sdk, AdKind kind, std::string unit) : Ad(kind, std::move(unit)), sdk_(std::move(sdk)) {}
    void load(const AdRequest& r) override {
        if (auto* s = alive(sdk_)) s->start_load(shared_from_this(), r);
    }
    void raise_loaded() override { this->loaded.raise(); }
    void raise_failed_to_load(const std::string& m) override { this->failed_to_load.raise(m); }
    void raise_opening() override { this->opening.raise(); }
    void raise_closed() override { this->closed.raise(); }

protected:
    QueuedAdsSdk* sdk() const { return alive(sdk_); }
    bool loaded_now() const { return state == QueuedAdsSdk::AdState::loaded; }
    // A full-screen advert shows only once loaded.
    void show_full_screen() {
        if (auto* s = sdk(); s && loaded_now()) s->show_full_screen(shared_from_this());
    }

private:
    Sdk sdk_;
};

class SimBanner : public SimAd<BannerView> {
public:
    SimBanner(Sdk sdk, std::string unit) : SimAd(std::move(sdk), AdKind::banner, std::move(unit)) {}
    void show() override { set_visible(true); }
    void hide() override { set_visible(false); }
    void destroy() override {
        state = QueuedAdsSdk::AdState::destroyed;
        if (auto* s = sdk()) s->banner_changed();
    }
    void forget_handlers() override { clear_lifecycle(), left_application.clear(); }
    void reserve_handlers(std::size_t n) override { reserve_lifecycle(n), left_application.reserve(n); }

private:
    void set_visible(bool on) {
        if (state == QueuedAdsSdk::AdState::destroyed) return;
        visible = on;
        if (auto* s = sdk()) s->banner_changed();
    }
};

class SimInterstitial : public SimAd<InterstitialAd> {
public:
    SimInterstitial(Sdk sdk, std::string unit) : SimAd(std::move(sdk), AdKind::interstitial, std::move(unit)) {}
    bool is_loaded() const override { return loaded_now(); }
    void show() override { show_full_screen(); }
    void destroy() override { state = QueuedAdsSdk::AdState::destroyed; }
    void forget_handlers() override { clear_lifecycle(), left_application.clear(); }
    void reserve_handlers(std::size_t n) override { reserve_lifecycle(n), left_application.reserve(n); }
};

class SimRewarded : public SimAd<RewardedAd> {
public:
    SimRewarded(Sdk sdk, std::string unit) : SimAd(std::move(sdk), AdKind::rewarded, std::move(unit)) {}
    bool is_loaded() const override { return loaded_now(); }
    void show() override { show_full_screen(); }
    void raise_failed_to_show(const std::string& m) override { failed_to_show.raise(m); }
    void raise_reward() override { user_earned_reward.raise(Reward{"coins", 1}); }
    void forget_handlers() override {
        clear_lifecycle();
        failed_to_show.clear();
        user_earned_reward.clear();
    }
    void reserve_handlers(std::size_t n) override {
        reserve_lifecycle(n);
        failed_to_show.reserve(n);
        user_earned_reward.reserve(n);
    }
};

}  // namespace

// --- the queue and the adverts' states ---

QueuedAdsSdk::QueuedAdsSdk() : self_(std::make_shared<QueuedAdsSdk*>(this)) {
    // Room for the events of every advert at once, so posting one does not grow the queue.
    queue_.reserve(kQueueRoom);
    due_.reserve(kQueueRoom);
    initialize_done_.reserve(2);
    consents.reserve(4);
    ads_.reserve(12);  // a few of each kind: spent ones come back when nobody keeps a history
}
QueuedAdsSdk::~QueuedAdsSdk() = default;

void QueuedAdsSdk::make_ahead(std::size_t per_kind) {
    ahead_.reserve(ahead_.size() + 3 * per_kind);
    for (std::size_t i = 0; i < per_kind; ++i) {
        ahead_.push_back(std::make_shared<SimBanner>(self_, std::string()));
        ahead_.push_back(std::make_shared<SimInterstitial>(self_, std::string()));
        ahead_.push_back(std::make_shared<SimRewarded>(self_, std::string()));
    }
    for (auto& ad : ahead_) {
        ad->unit_id.reserve(Ad::kUnitRoom);
        ad->reserve_handlers(Ad::kHandlerRoom);
    }
}

void QueuedAdsSdk::initialize(std::function<void()> done) {
    ++initialize_calls;
    // The call waits here rather than inside the queued one, which then stays small.
    initialize_done_.push_back(std::move(done));
    // Each initialize adds one callback and one queued call, so there is a front element whenever
    // this runs. It is moved out and erased before it is called, because the callback may call
    // initialize again and change the vector.
    post(initialize_delay(), [this] {
        initialized_ = true;
        std::function<void()> done = std::move(initialize_done_.front());
        initialize_done_.erase(initialize_done_.begin());
        if (done) done();
    });
}

std::shared_ptr<QueuedAdsSdk::Ad> QueuedAdsSdk::spare_advert(AdKind kind, const std::string& unit_id) {
    if (keep_history) return nullptr;
    // Only the SDK's own list holds it, and it is not on screen.
    const auto spent = std::find_if(ads_.begin(), ads_.end(), [kind](const std::shared_ptr<Ad>& ad) {
        return ad->kind == kind && ad.use_count() == 1 && ad->state != AdState::showing;
    });
    const auto ahead = std::find_if(ahead_.begin(), ahead_.end(), [kind](const std::shared_ptr<Ad>& ad) { return ad->kind == kind; });
    if (spent != ads_.end()) {
        std::rotate(spent, spent + 1, ads_.end());  // the newest last, as a new one would be
    } else if (ahead != ahead_.end()) {
        ads_.push_back(std::move(*ahead));
        ahead_.erase(ahead);
    } else {
        return nullptr;
    }
    ads_.back()->make_new(unit_id);
    return ads_.back();
}

namespace {
// Shown is the interface the game gets and Sim the class behind it. The cast has to be dynamic
// because Ad and the interface are separate bases of one object, and it succeeds because the spare
// was chosen by kind. The list keeps its own reference, so an advert the game lets go stays
// available for reuse.
template <class Shown, class Sim>
std::shared_ptr<Shown> hand_out(std::shared_ptr<QueuedAdsSdk::Ad> spare, std::vector<std::shared_ptr<QueuedAdsSdk::Ad>>& ads,
                                const std::shared_ptr<QueuedAdsSdk*>& sdk, const std::string& unit_id) {
    if (spare) return std::dynamic_pointer_cast<Shown>(spare);
    auto ad = std::make_shared<Sim>(sdk, unit_id);
    ads.push_back(ad);
    return ad;
}
}  // namespace

std::shared_ptr<BannerView> QueuedAdsSdk::create_banner(const std::string& unit_id, AdSize, AdPosition) {
    return hand_out<BannerView, SimBanner>(spare_advert(AdKind::banner, unit_id), ads_, self_, unit_id);
}

std::shared_ptr<InterstitialAd> QueuedAdsSdk::create_interstitial(const std::string& unit_id) {
    return hand_out<InterstitialAd, SimInterstitial>(spare_advert(AdKind::interstitial, unit_id), ads_, self_, unit_id);
}

std::shared_ptr<RewardedAd> QueuedAdsSdk::create_rewarded(const std::string& unit_id) {
    return hand_out<RewardedAd, SimRewarded>(spare_advert(AdKind::rewarded, unit_id), ads_, self_, unit_id);
}

// The delay counts from now_, which deliver_events sets, and a negative one counts as 0. The
// running number keeps events that are due at the same time in the order they were posted.
void QueuedAdsSdk::post(double delay, std::function<void()> call) {
    queue_.push_back({now_ + std::max(0.0, delay), next_order_++, std::move(call)});
}

void QueuedAdsSdk::post(double delay, AdCall call, std::shared_ptr<Ad> ad, Message message) {
    Queued& q = queue_.emplace_back();
    q.due = now_ + std::max(0.0, delay);
    q.order = next_order_++;
    q.ad_call = call;
    q.load = ad->loads;
    q.ad = std::move(ad);
    q.message = std::move(message);
}

void QueuedAdsSdk::run(Queued& q) {
    if (q.call) {
        q.call();
        return;
    }
    switch (q.ad_call) {
        case AdCall::load_finished:
            if (q.ad->loads == q.load) finish_load(q.ad, q.fill, q.message);  // else a newer load took over
            break;
        case AdCall::opening: q.ad->raise_opening(); break;
        case AdCall::closed: q.ad->raise_closed(); break;
        case AdCall::reward: q.ad->raise_reward(); break;
        case AdCall::failed_to_show: q.ad->raise_failed_to_show(*q.message); break;
    }
}

void QueuedAdsSdk::deliver_events(double now) {
    // Set before the handlers run, so whatever they post is timed from this frame.
    now_ = now;
    // Only what was due before this delivery began: an event posted by a handler waits for
    // the next frame, as it would on a device.
    due_.clear();
    // The due events leave queue_ before the first one runs, so a handler that posts can make
    // queue_ grow without disturbing the loop that calls it.
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->due <= now) {
            due_.push_back(std::move(*it));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    // queue_ is in posting order, which is not the order of due times: of two loads posted
    // together with delays 1.4 and 0.6, the second comes first if one long frame covers both.
    // Equal times need the order number, since std::sort does not keep equal items in place.
    std::sort(due_.begin(), due_.end(), [](const Queued& a, const Queued& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // A handler may post (into queue_) but never delivers: due_ stays as it is until the end.
    for (auto& q : due_) run(q);
    // Drops the references the events held, so that their adverts can count as spare again; the
    // vector keeps its room.
    due_.clear();
}

// Returns copies, oldest first. start_load adds records only while keep_history is on.
std::vector<AdRequestRecord> QueuedAdsSdk::requests_of(AdKind kind) const {
    std::vector<AdRequestRecord> out;
    for (auto& r : requests)
        if (r.kind == kind) out.push_back(r);
    return out;
}

// The pointer is borrowed from the list. When keep_history is off, the advert behind it may later
// be remade for another unit.
const QueuedAdsSdk::Ad* QueuedAdsSdk::latest(AdKind kind) const {
    for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
        if ((*it)->kind == kind) return it->get();
    return nullptr;
}

bool QueuedAdsSdk::banner_visible() const {
    for (auto& ad : ads_)
        if (ad->kind == AdKind::banner && ad->state == AdState::loaded && ad->visible) return true;
    return false;
}

// The state is checked as well as the pointer, because destroy changes the state and leaves
// showing_ as it is.
QueuedAdsSdk::Ad* QueuedAdsSdk::showing() const {
    auto ad = showing_.lock();
    return ad && ad->state == AdState::showing ? ad.get() : nullptr;
}

std::optional<AdKind> QueuedAdsSdk::showing_kind() const {
    if (Ad* ad = showing()) return ad->kind;
    return std::nullopt;
}

void QueuedAdsSdk::start_load(const std::shared_ptr<Ad>& ad, const AdRequest& request) {
    if (ad->state == AdState::destroyed || ad->state == AdState::showing) return;
    if (keep_history) requests.push_back({ad->kind, ad->unit_id, request, now_});
    request_made(ad->kind, ad->unit_id, request);
    ad->state = AdState::loading;
    ++ad->loads;
    if (ad->kind == AdKind::banner) banners_changed();
    const Outcome o = outcome_for(ad->kind, ad->unit_id);
    if (o.what == Outcome::What::hold) {
        ad->held = true;
        return;
    }
    ad->held = false;
    const bool fill = o.what == Outcome::What::fill;
    post(o.delay, AdCall::load_finished, ad, fill ? nullptr : o.message);
    queue_.back().fill = fill;
}

namespace {
const std::string kNoMessage;
}  // namespace

void QueuedAdsSdk::finish_load(const std::shared_ptr<Ad>& ad, bool fill, const Message& message) {
    if (ad->state != AdState::loading) return;
    ad->held = false;
    ad->state = fill ? AdState::loaded : AdState::failed;
    if (ad->kind == AdKind::banner) banners_changed();
    if (fill)
        ad->raise_loaded();
    else
        ad->raise_failed_to_load(message ? *message : kNoMessage);  // both lvalues: no copy
}

void QueuedAdsSdk::show_full_screen(const std::shared_ptr<Ad>& ad) {
    // One full-screen advert at a time. A rewarded advert asked to show over another reports
    // a failed show, so whoever asked hears it cannot be shown; an interstitial stays unused.
    if (showing()) {
        if (ad->kind == AdKind::rewarded) {
            ad->state = AdState::used;
            post(0, AdCall::failed_to_show, ad, already_showing_);
        }
        return;
    }
    ++ad->shows;
    if (auto failure = show_failure(ad->kind)) {
        ad->state = AdState::used;
        // Only rewarded adverts report a failed show; a failed interstitial is just spent.
        post(0, AdCall::failed_to_show, ad, std::move(failure));
        return;
    }
    ad->state = AdState::showing;
    showing_ = ad;
    post(0, AdCall::opening, ad);
    full_screen_opened(ad->kind);
}

// Posts one reward for each call and changes no state, so the caller has to see that it is called
// once per show.
void QueuedAdsSdk::earn_reward() {
    Ad* ad = showing();
    if (!ad || ad->kind != AdKind::rewarded) return;
    post(0, AdCall::reward, ad->shared_from_this());
}

void QueuedAdsSdk::close_full_screen() {
    Ad* ad = showing();
    if (!ad) return;
    // The advert is marked used and showing_ emptied before the hook and the event, so a closed
    // handler can show another advert straight away. A reward posted earlier in the same frame
    // still arrives before the closing, as it has the lower order number.
    auto keep = ad->shared_from_this();
    keep->state = AdState::used;
    showing_.reset();
    full_screen_ended();
    post(0, AdCall::closed, std::move(keep));
}

// --- scripted ---

void ScriptedAdsSdk::initialize(std::function<void()> done) {
    // A held callback is counted like any other but stays out of the queue until
    // complete_initialization.
    if (!hold_initialization) {
        QueuedAdsSdk::initialize(std::move(done));
        return;
    }
    ++initialize_calls;
    held_inits_.push_back(std::move(done));
}

// Posts the callbacks with no delay, so they run in a later deliver_events and not inside this
// call.
void ScriptedAdsSdk::complete_initialization() {
    auto held = std::move(held_inits_);
    held_inits_.clear();
    for (auto& done : held) post(0, std::move(done));
}

// Scripted outcomes are used up from the front, one per load, and after them the kind's standing
// answer repeats. With one failure scripted and a standing fill, the first load fails and the
// later ones fill.
QueuedAdsSdk::Outcome ScriptedAdsSdk::outcome_for(AdKind kind, const std::string&) {
    auto& q = scripted_[index(kind)];
    if (q.empty()) return otherwise[index(kind)];
    Outcome o = std::move(q.front());
    q.pop_front();
    return o;
}

void ScriptedAdsSdk::finish_held(AdKind kind, bool fill, std::string message) {
    for (auto it = ads().rbegin(); it != ads().rend(); ++it)
        if ((*it)->kind == kind && (*it)->held && (*it)->state == AdState::loading) {
            auto ad = *it;
            post(0, [this, ad, fill, m = QueuedAdsSdk::message(std::move(message))] { finish_load(ad, fill, m); });
            return;
        }
}

QueuedAdsSdk::Message ScriptedAdsSdk::show_failure(AdKind) {
    auto f = std::move(next_show_fails);
    next_show_fails.reset();
    return f ? message(std::move(*f)) : nullptr;
}

// --- simulated, on screen ---

namespace {

// The banner's parts use orders 150 to 152 and the page starts at 160, so the two ranges do not
// overlap. Parts added to the banner have to stay below 160.
constexpr int kBannerOrder = 150;
constexpr int kFullScreenOrder = 160;
constexpr float kBannerHeight = 0.8f;
// The scene objects are looked up by these names each time and no pointers to them are kept, so
// the names must stay unique in the world.
const char* const kBannerName = "ads_sim_banner";
const char* const kFullScreenName = "ads_sim_full_screen";
const char* const kCountdownName = "ads_sim_countdown";
const char* const kPageCardName = "ads_sim_page_card";
const char* const kPageBadgeName = "ads_sim_page_badge";
const char* const kPageTitleName = "ads_sim_page_title";
const char* const kPageStarsName = "ads_sim_page_stars";
// Also serves as a marker: update_countdown takes a countdown that already shows this text as a
// reward already earned.
const char* const kRewardEarned = "Reward earned - close the advert";
const char* const kCloseName = "ads_sim_close";
// The full-screen page fills the view on every shape, its "Ad" badge and its close button in
// the corners: a close button at least a finger wide, always on the screen.
constexpr float kPageMargin = 0.3f;
constexpr float kCloseSize = 1.1f;

const Color kInk{0.17f, 0.18f, 0.26f, 1};
const Color kBadge{0.98f, 0.78f, 0.05f, 1};

}  // namespace

SimulatedAdsSdk::SimulatedAdsSdk(World& world, AdsMode mode) : world_(world), mode_(mode) {
    keep_history = false;  // a whole run's worth would only grow
    make_ahead(2);
    request_line_.reserve(160);
    for (AdKind kind : {AdKind::banner, AdKind::interstitial, AdKind::rewarded})
        outcomes_[static_cast<int>(kind)] = outcome_of(mode, kind);
    if (mode == AdsMode::fail) show_failure_ = message("Internal error: the ad could not be shown.");
    build_pages();
}

SimulatedAdsSdk::~SimulatedAdsSdk() = default;

QueuedAdsSdk::Outcome SimulatedAdsSdk::outcome_of(AdsMode mode, AdKind kind) {
    const double base = kind == AdKind::banner ? 0.6 : kind == AdKind::interstitial ? 1.0 : 1.4;
    switch (mode) {
        case AdsMode::fill:
        case AdsMode::fail: return {Outcome::What::fill, {}, base};
        case AdsMode::slow: return {Outcome::What::fill, {}, base + 7};
        case AdsMode::nofill: return {Outcome::What::fail, message("Request Error: No ad to show."), base};
        case AdsMode::offline: return {Outcome::What::fail, message("Network Error: the device is offline."), 0};
    }
    return {};
}

QueuedAdsSdk::Outcome SimulatedAdsSdk::outcome_for(AdKind kind, const std::string&) {
    return outcomes_[static_cast<int>(kind)];
}

QueuedAdsSdk::Message SimulatedAdsSdk::show_failure(AdKind kind) {
    return kind == AdKind::rewarded ? show_failure_ : nullptr;
}

// Events run first, so an advert that a handler opens is counted and placed in the same frame. A
// reward posted by the countdown waits for the next delivery.
void SimulatedAdsSdk::deliver_events(double now) {
    QueuedAdsSdk::deliver_events(now);
    update_countdown();
    place_on_view({});
}

void SimulatedAdsSdk::place_on_view(const DrawList& view) {
    // Equal left and right edges give no width to lay out on, so the world's own view is used
    // instead.
    const ViewRect v = view.left == view.right ? world_.view() : view_rect(view);
    if (Object* banner = world_.find(kBannerName)) {
        // The strip hangs from the top edge: with the top at 5 its centre is at 4.6 and it reaches
        // down to 4.2. The collider gets the same size, so taps match what is drawn. In a view 16
        // wide the badge sits at -7.45, just inside the left end.
        banner->set_position({v.centre().x, v.top - kBannerHeight / 2, 0});
        banner->sprite()->size = Vec2{v.width(), kBannerHeight};
        banner->collider()->size = {v.width(), kBannerHeight};
        if (Object* badge = world_.find("ads_sim_banner_badge")) badge->set_local_position({-v.width() / 2 + 0.55f, 0, 0});
    }
    if (Object* page = world_.find(kFullScreenName)) lay_out_page(*page, v);
}

void SimulatedAdsSdk::lay_out_page(Object& page, const ViewRect& v) {
    place_root(page, v);
    // Half the view less the margin. A 16 by 9 view gives 7.7 and 4.2, so the card is 15.4 by 8.4
    // and the close button's centre is at 6.95, 3.45, which leaves 0.2 between the button and the
    // card's edges.
    const Vec2 inner{v.width() / 2 - kPageMargin, v.height() / 2 - kPageMargin};
    if (Object* card = world_.find(kPageCardName)) card->sprite()->size = inner * 2;
    if (Object* badge = world_.find(kPageBadgeName)) badge->set_local_position({-inner.x + 0.8f, inner.y - 0.6f, 0});
    if (Object* close = world_.find(kCloseName))
        close->set_local_position({inner.x - kCloseSize / 2 - 0.2f, inner.y - kCloseSize / 2 - 0.2f, 0});
}

// What a network would be told, where a developer can read it.
void SimulatedAdsSdk::request_made(AdKind ad_kind, const std::string& unit_id, const AdRequest& request) {
    const char* kind = ad_kind == AdKind::banner ? "banner" : ad_kind == AdKind::interstitial ? "interstitial" : "rewarded";
    std::string& line = request_line_;  // reused: its buffer grows to the longest request once
    line.assign("Simulated ads: ").append(kind).append(" request for ").append(unit_id).append(":");
    line += request.child_directed ? " child-directed" : " not child-directed";
    const std::string* npa = request.extra("npa");
    // Only the exact value "1" is reported as non-personalised; a request without the extra, or
    // with another value, reads as personalised. The child-directed flag is reported separately
    // and does not change this.
    line += npa && *npa == "1" ? ", non-personalised (npa=1)" : ", personalised";
    for (const std::string& k : request.keywords) line.append(", keyword ").append(k);
    log().info(line);
}

// The banner strip and the full-screen page are built once, with the SDK, and then shown or
// hidden as adverts come and go. The game makes its SDK as the scene of the ads manager loads
// (MobAdsNetwork::on_created), after that scene's own pictures: in the browser, an atlas
// looked up before its scene has waited for it may not have arrived yet.
void SimulatedAdsSdk::build_pages() {
    // Builds only what is not found, so it can be called before each use. banners_changed and
    // full_screen_opened do so and then use their lookups without checking for null.
    if (!world_.find(kBannerName)) lay_out_texts(world_, build_banner());
    if (!world_.find(kFullScreenName)) lay_out_texts(world_, build_full_screen());
}

void SimulatedAdsSdk::banners_changed() {
    build_pages();
    // One strip stands for every banner, so it follows the combined answer and not the banner that
    // changed.
    world_.find(kBannerName)->set_active(banner_visible());
    place_on_view({});
}

Object& SimulatedAdsSdk::build_banner() {
    Object& strip = world_.create(kBannerName);
    // Adverts belong to the SDK and not to a scene, so the strip has to survive a scene change.
    world_.keep_across_loads(strip);
    strip.set_active(false);
    SpriteRenderer& s = strip.add_sprite();
    s.atlas = world_.assets().atlas("common");
    if (s.atlas) s.set_frame("white");
    s.tint = {0.97f, 0.97f, 1.0f, 1};
    s.order = kBannerOrder;
    strip.add_collider();  // a tap on the banner stays on the banner
    // The place given here is provisional; place_on_view moves the badge to the left end once the
    // width is known.
    Object& badge = panel_sprite(world_, "ads_sim_banner_badge", &strip, "panel", {0, 0}, {0.8f, 0.5f}, kBannerOrder + 1, kBadge);
    panel_text(world_, "ads_sim_banner_badge_text", &badge, "Ad", {0, -0.02f}, 0.3f, kBannerOrder + 2, kInk);
    panel_text(world_, "ads_sim_banner_text", &strip, "Test advert - simulated banner", {0, -0.02f}, 0.34f,
               kBannerOrder + 1, kInk);
    return strip;
}

void SimulatedAdsSdk::full_screen_opened(AdKind kind) {
    // Has to be set before update_countdown runs below. With the time of an earlier show the
    // countdown could already be over, and the reward would be earned at once.
    shown_at_ = now();
    build_pages();
    Object* page = world_.find(kFullScreenName);
    const bool rewarded = kind == AdKind::rewarded;
    world_.find(kPageTitleName)->text()->value = rewarded ? "Test advert - rewarded" : "Test advert - interstitial";
    world_.find(kCountdownName)->set_active(rewarded);
    world_.find(kPageStarsName)->set_active(!rewarded);
    page->set_active(true);
    place_on_view({});
    // Replaces the text left by the previous show. If that was the earned text, update_countdown
    // would otherwise take this show's reward as already given.
    update_countdown();
}

void SimulatedAdsSdk::full_screen_ended() {
    if (Object* page = world_.find(kFullScreenName)) page->set_active(false);
}

// Both kinds on one page: an interstitial shows three stars, a rewarded advert its countdown.
// The title and the countdown start with the longest text they show, so that laid out here
// their buffers are as large as any show needs.
Object& SimulatedAdsSdk::build_full_screen() {
    const int o = kFullScreenOrder;
    Object& page = panel_root(world_, kFullScreenName, o, true);
    page.set_active(false);
    page.sprite()->tint = {0.10f, 0.12f, 0.20f, 0.94f};
    // The size of the card and the places of the badge and the close button are starting values,
    // which lay_out_page replaces to fit the view.
    panel_sprite(world_, kPageCardName, &page, "panel", {0, 0}, {8.4f, 4.6f}, o + 1);
    Object& badge = panel_sprite(world_, kPageBadgeName, &page, "panel", {-3.4f, 1.7f}, {1.0f, 0.6f}, o + 2, kBadge);
    panel_text(world_, "ads_sim_page_badge_text", &badge, "Ad", {0, -0.03f}, 0.36f, o + 3, kInk);
    panel_text(world_, kPageTitleName, &page, "Test advert - interstitial", {0, 0.75f}, 0.5f, o + 2, kInk);
    panel_text(world_, "ads_sim_page_note", &page, "Simulated by the game: no real advert is shown.", {0, -0.05f},
               0.3f, o + 2, kInk);
    panel_text(world_, kCountdownName, &page, kRewardEarned, {0, -1.0f}, 0.42f, o + 2, {0.23f, 0.70f, 0.45f, 1});
    Object& stars = world_.create(kPageStarsName, &page);
    // The stars stand at x = -1.2, 0 and 1.2, under one parent that full_screen_opened switches on
    // or off as a whole.
    for (int i = 0; i < 3; ++i)
        panel_sprite(world_, "ads_sim_page_star" + std::to_string(i + 1), &stars, "star_big", {-1.2f + 1.2f * i, -1.0f},
                     {0.9f, 0.9f}, o + 2);
    panel_text(world_, "ads_sim_page_hint", &page, "Tap X to go back to the game.", {0, -1.85f}, 0.28f, o + 2,
               {0.45f, 0.47f, 0.55f, 1});
    TapCallback& close = panel_button(world_, kCloseName, &page, "X", {3.75f, 1.95f}, {kCloseSize, kCloseSize}, o + 4,
                                      {0.91f, 0.28f, 0.33f, 1}, [this] { close_full_screen(); });
    close.object().button()->closes_on_back = true;
    return page;
}

// Does nothing unless a rewarded advert is on screen, so closing it before the time is up ends the
// countdown without a reward.
void SimulatedAdsSdk::update_countdown() {
    Object* text = world_.find(kCountdownName);
    Ad* ad = showing();
    if (!text || !ad || ad->kind != AdKind::rewarded) return;
    const double left = kRewardSeconds - (now() - shown_at_);
    if (left > 0) {
        // Rounded up, so 4.2 seconds left reads as 5, and the last second reads as 1 and not 0.
        text->text()->value = "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
        return;
    }
    // The first frame past the end changes the text and earns the reward; later frames find the
    // text already there and skip both. This comparison is what keeps it to one reward per show.
    if (text->text()->value != kRewardEarned) {
        text->text()->value = kRewardEarned;
        earn_reward();
    }
}

}  // namespace eng
