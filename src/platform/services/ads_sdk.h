// The mobile ads SDK as the game sees it: initialisation, a consent flag for the mediated
// network, banner, interstitial and rewarded adverts with their events, and ad requests.
// A device build puts the vendor SDK behind this; the desktop, web and test builds use the
// simulated and scripted SDKs (ads_simulated.h). Every event reaches its handlers on the main
// thread between two frames, from World::frame's first step (deliver_events).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/draw_list.h"

namespace eng {

// One event of an advert. Handlers are keyed by an owner so that the owner can take back
// exactly what it subscribed. A handler may add or remove handlers while the event is being
// raised: one added then waits for the next raise, one removed is not called again, and the
// list is tidied once the raise is over. No copy is made, so raising allocates nothing. (The
// advert lives while its event is raised: the SDK's queued call holds it.)
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    void add(const void* owner, Handler h) { (raising_ ? added_ : handlers_).push_back({owner, std::move(h)}); }
    void remove(const void* owner) {
        const auto of_owner = [owner](const Entry& e) { return e.owner == owner; };
        std::erase_if(added_, of_owner);
        if (!raising_) {
            std::erase_if(handlers_, of_owner);
            return;
        }
        for (Entry& e : handlers_)
            if (of_owner(e)) e.removed = true;
    }
    bool empty() const { return size() == 0; }
    void clear() {  // every handler gone; the lists keep their room
        handlers_.clear();
        added_.clear();
    }
    void reserve(std::size_t count) {  // room for that many handlers, and as many added while raised
        handlers_.reserve(count);
        added_.reserve(count);
    }
    std::size_t size() const {
        return added_.size() + static_cast<std::size_t>(std::count_if(handlers_.begin(), handlers_.end(),
                                                                      [](const Entry& e) { return !e.removed; }));
    }
    void raise(Args... args) const {
        struct Raising {  // the list is tidied when the outermost raise ends, however it ends
            const AdEvent& event;
            explicit Raising(const AdEvent& e) : event(e) { ++event.raising_; }
            ~Raising() {
                if (--event.raising_ == 0) event.tidy();
            }
        } raising(*this);
        // Adds wait in added_ and removals only mark: the list keeps its size and place.
        for (std::size_t i = 0; i < handlers_.size(); ++i)
            if (!handlers_[i].removed) handlers_[i].handler(args...);
    }

private:
    struct Entry {
        const void* owner;
        Handler handler;
        bool removed = false;
    };
    void tidy() const {
        std::erase_if(handlers_, [](const Entry& e) { return e.removed; });
        for (Entry& e : added_) handlers_.push_back(std::move(e));
        added_.clear();
    }
    mutable int raising_ = 0;
    mutable std::vector<Entry> handlers_, added_;
};

struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> extras;
    // The app is for children: the network must treat the request as child-directed (no
    // personalised or interest-based adverts, no remarketing).
    bool child_directed = false;
    // The value of an extra, or nullptr when the request does not carry it.
    const std::string* extra(const std::string& key) const {
        for (auto& [k, v] : extras)
            if (k == key) return &v;
        return nullptr;
    }
};

enum class AdSize { smart_banner };
enum class AdPosition { top, bottom };

struct Reward {
    std::string type;
    double amount = 0;
};

// The events every kind of advert raises.
struct AdLifecycleEvents {
    AdEvent<> loaded;
    AdEvent<const std::string&> failed_to_load;
    AdEvent<> opening;
    AdEvent<> closed;
    void clear_lifecycle() {
        loaded.clear();
        failed_to_load.clear();
        opening.clear();
        closed.clear();
    }
    void reserve_lifecycle(std::size_t count) {
        loaded.reserve(count);
        failed_to_load.reserve(count);
        opening.reserve(count);
        closed.reserve(count);
    }
};

class BannerView : public AdLifecycleEvents {
public:
    virtual ~BannerView() = default;
    AdEvent<> left_application;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
};

class InterstitialAd : public AdLifecycleEvents {
public:
    virtual ~InterstitialAd() = default;
    AdEvent<> left_application;
    virtual void load(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

class RewardedAd : public AdLifecycleEvents {
public:
    virtual ~RewardedAd() = default;
    AdEvent<const std::string&> failed_to_show;
    AdEvent<const Reward&> user_earned_reward;
    virtual void load(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    // GDPR consent for the mediated second network.
    virtual void set_mediation_consent(bool consent) = 0;
    // `done` runs once, between frames, when the SDK is ready.
    virtual void initialize(std::function<void()> done) = 0;
    // Pause the app while a full-screen advert covers it (has effect on iOS only).
    virtual void set_pause_on_background(bool on) = 0;
    virtual std::shared_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size, AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) = 0;
    virtual std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id) = 0;
    // Runs the events that have come due since the last call; the World calls it once at the
    // start of every frame, on the main thread, with the frame's time.
    virtual void deliver_events(double now) = 0;
    // A simulated SDK draws its adverts as scene objects and keeps them on the camera's view;
    // the World calls this as it gathers each draw list. A device SDK draws natively.
    virtual void place_on_view(const DrawList& /*view*/) {}
};

}  // namespace eng
