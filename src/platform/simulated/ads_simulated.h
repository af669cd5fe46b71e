// Ads SDKs for the builds that have no vendor SDK. Both keep adverts as a vendor SDK does
// (loads that finish or fail later, one-shot full-screen adverts, events raised between
// frames) and differ only in who decides the outcome:
//   SimulatedAdsSdk - the game's desktop and web builds: a mode from `--ads`, adverts drawn
//                     on screen (banner strip at the top, full-screen interstitial, rewarded
//                     advert with a countdown), all marked as test adverts;
//   ScriptedAdsSdk  - tests: fills, fails or holds each load on command, records every
//                     request, and closes or rewards full-screen adverts when told.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ads_sdk.h"

namespace eng {

class World;
class Object;
struct ViewRect;

enum class AdKind { banner, interstitial, rewarded };

// fill: adverts come after a short delay; nofill: every load is answered "no fill";
// fail: adverts load but showing a full-screen one fails; slow: adverts come after several
// seconds; offline: every load fails at once with a network error.
enum class AdsMode { fill, nofill, fail, slow, offline };
std::optional<AdsMode> ads_mode_from_name(std::string_view name);
const char* ads_mode_name(AdsMode mode);

struct AdRequestRecord {
    AdKind kind;
    std::string unit_id;
    AdRequest request;
    double time;
};

class QueuedAdsSdk : public AdsSdk {
public:
    enum class AdState { idle, loading, loaded, failed, showing, used, destroyed };
    // A failure message, made once and shared by every load or show it ends: queuing and
    // delivering it then copies a pointer, never the text.
    using Message = std::shared_ptr<const std::string>;
    static Message message(std::string text) { return std::make_shared<const std::string>(std::move(text)); }
    struct Outcome {
        enum class What { fill, fail, hold } what = What::fill;
        Message message;  // the failure message
        double delay = 0;  // seconds after the request
    };

    QueuedAdsSdk();
    ~QueuedAdsSdk() override;

    // AdsSdk
    void set_mediation_consent(bool consent) override { consents.push_back(consent); }
    void initialize(std::function<void()> done) override;
    void set_pause_on_background(bool on) override { pause_on_background = on; }
    std::shared_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) override;
    std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id) override;
    void deliver_events(double now) override;

    // What the SDK was asked.
    std::vector<bool> consents;
    bool pause_on_background = false;
    int initialize_calls = 0;
    // Every advert handed out and every request are kept for tests to read. Without the
    // history (the game's SDK), requests are only said, and a spent advert that nobody holds
    // any more is handed out again as new, so that a load allocates nothing.
    bool keep_history = true;
    std::vector<AdRequestRecord> requests;
    std::vector<AdRequestRecord> requests_of(AdKind kind) const;
    bool initialized() const { return initialized_; }

    // The current state of the adverts handed out (latest first is not implied: creation order).
    struct Ad;
    const std::vector<std::shared_ptr<Ad>>& ads() const { return ads_; }
    const Ad* latest(AdKind kind) const;
    bool banner_visible() const;           // a loaded banner is on screen
    std::optional<AdKind> showing_kind() const;  // the full-screen advert on screen, if any

    // The full-screen advert on screen: the user earns the reward (rewarded only) or closes it.
    void earn_reward();
    void close_full_screen();

protected:
    virtual Outcome outcome_for(AdKind kind, const std::string& unit_id) = 0;
    virtual double initialize_delay() const { return 0; }
    // The message a show of a loaded full-screen advert fails with, or none: it shows.
    virtual Message show_failure(AdKind) { return nullptr; }
    // The screen side: nothing for the scripted SDK.
    virtual void full_screen_opened(AdKind) {}
    virtual void full_screen_ended() {}
    virtual void banners_changed() {}
    virtual void request_made(AdKind, const std::string& /*unit_id*/, const AdRequest&) {}

    // What an advert hears from the SDK, queued as plain data so that queuing it allocates
    // nothing (a closure holding the advert would).
    enum class AdCall { load_finished, opening, closed, reward, failed_to_show };
    void post(double delay, std::function<void()> call);
    void post(double delay, AdCall call, std::shared_ptr<Ad> ad, Message message = nullptr);
    void finish_load(const std::shared_ptr<Ad>& ad, bool fill, const Message& message);
    double now() const { return now_; }
    // Makes `per_kind` adverts of each kind now, with room for a unit id and their holder's
    // handlers, to be handed out before any new one is made (without a history only: see
    // keep_history). Two of a kind cover a run: the one on screen, and the next loaded while
    // the closed one is still held by its closing event.
    void make_ahead(std::size_t per_kind);
    Ad* showing() const;

public:
    // Used by the adverts themselves.
    void start_load(const std::shared_ptr<Ad>& ad, const AdRequest& request);
    void show_full_screen(const std::shared_ptr<Ad>& ad);
    void banner_changed() { banners_changed(); }

private:

    struct Queued {
        double due;
        std::uint64_t order;
        std::function<void()> call;  // when it is not an advert's
        AdCall ad_call = AdCall::load_finished;
        std::shared_ptr<Ad> ad;
        int load = 0;                // load_finished: the load it ends (a newer one supersedes it)
        bool fill = false;
        Message message;             // of a failed load or show
    };
    void run(Queued& event);
    const Message already_showing_ = message("Another advert is already showing.");
    // A spent advert of that kind, made new for `unit_id`, or nullptr (see keep_history).
    std::shared_ptr<Ad> spare_advert(AdKind kind, const std::string& unit_id);
    static constexpr std::size_t kQueueRoom = 32;
    std::vector<Queued> queue_;
    std::vector<Queued> due_;  // the delivery under way
    std::vector<std::function<void()>> initialize_done_;  // oldest first
    std::uint64_t next_order_ = 0;
    double now_ = 0;
    bool initialized_ = false;
    std::vector<std::shared_ptr<Ad>> ads_;
    std::vector<std::shared_ptr<Ad>> ahead_;  // made ahead, never handed out yet
    std::weak_ptr<Ad> showing_;

protected:
    // Adverts outlive the SDK when the game still holds them; they reach it through this.
    std::shared_ptr<QueuedAdsSdk*> self_;
};

// The SDK's side of an advert handed to the game; the game's side is the BannerView,
// InterstitialAd or RewardedAd the same object also is.
struct QueuedAdsSdk::Ad : std::enable_shared_from_this<QueuedAdsSdk::Ad> {
    explicit Ad(AdKind k, std::string unit) : kind(k), unit_id(std::move(unit)) {}
    virtual ~Ad() = default;
    AdKind kind;
    std::string unit_id;
    AdState state = AdState::idle;
    bool visible = true;  // banners: on screen once loaded, unless hidden
    int loads = 0;
    int shows = 0;
    bool held = false;    // a held load waits for finish_held()

    // As new, for the next advert handed out: nobody holds this one any more.
    void make_new(const std::string& unit) {
        unit_id = unit;
        state = AdState::idle;
        visible = true;
        loads = shows = 0;
        held = false;
        forget_handlers();
    }
    virtual void forget_handlers() = 0;
    virtual void reserve_handlers(std::size_t per_event) = 0;
    static constexpr std::size_t kUnitRoom = 64, kHandlerRoom = 2;

    virtual void raise_loaded() = 0;
    virtual void raise_failed_to_load(const std::string& message) = 0;
    virtual void raise_opening() = 0;
    virtual void raise_closed() = 0;
    virtual void raise_failed_to_show(const std::string&) {}
    virtual void raise_reward() {}
};

class ScriptedAdsSdk : public QueuedAdsSdk {
public:
    using Outcome = QueuedAdsSdk::Outcome;
    static Outcome fill(double delay = 0) { return {Outcome::What::fill, {}, delay}; }
    static Outcome fail(std::string text, double delay = 0) { return {Outcome::What::fail, message(std::move(text)), delay}; }
    static Outcome hold() { return {Outcome::What::hold, {}, 0}; }

    // Outcomes used in order for the next loads of a kind; after them, `otherwise` of the kind.
    void script(AdKind kind, Outcome outcome) { scripted_[index(kind)].push_back(std::move(outcome)); }
    Outcome otherwise[3] = {fill(), fill(), fill()};
    void set_otherwise(AdKind kind, Outcome outcome) { otherwise[index(kind)] = std::move(outcome); }

    // Initialisation completes in the next delivery unless held; then complete_initialization().
    bool hold_initialization = false;
    void complete_initialization();

    // Ends the latest held load of a kind.
    void finish_held(AdKind kind, bool fill, std::string message = "No fill");

    // The next full-screen show fails with this message.
    std::optional<std::string> next_show_fails;

protected:
    Outcome outcome_for(AdKind kind, const std::string& unit_id) override;
    Message show_failure(AdKind) override;

private:
    static int index(AdKind k) { return static_cast<int>(k); }
    std::deque<Outcome> scripted_[3];
    std::vector<std::function<void()>> held_inits_;
    void initialize(std::function<void()> done) override;
};

class SimulatedAdsSdk : public QueuedAdsSdk {
public:
    SimulatedAdsSdk(World& world, AdsMode mode);
    ~SimulatedAdsSdk() override;
    AdsMode mode() const { return mode_; }

    void deliver_events(double now) override;
    void place_on_view(const DrawList& view) override;

    static constexpr double kRewardSeconds = 5;

protected:
    Outcome outcome_for(AdKind kind, const std::string& unit_id) override;
    double initialize_delay() const override { return 0.3; }
    Message show_failure(AdKind kind) override;
    void full_screen_opened(AdKind kind) override;
    void full_screen_ended() override;
    void banners_changed() override;
    void request_made(AdKind kind, const std::string& unit_id, const AdRequest& request) override;

private:
    static Outcome outcome_of(AdsMode mode, AdKind kind);
    void build_pages();
    Object& build_banner();
    Object& build_full_screen();
    void lay_out_page(Object& page, const ViewRect& view);
    void update_countdown();

    World& world_;
    AdsMode mode_;
    double shown_at_ = 0;
    std::string request_line_;
    // This mode's answers, made with the SDK (see Message).
    Outcome outcomes_[3];
    Message show_failure_;
};

}  // namespace eng
