#include "ads/parental_gate.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/core/components.h"
#include "platform/core/world.h"
#include "platform/ui/screen_panel.h"
#include "texts/texts.h"
#include "platform/services/platform_services.h"

namespace {

const eng::Color kInk{0.17f, 0.18f, 0.26f, 1};
const eng::Color kWordInk{0.16f, 0.38f, 0.80f, 1};
const eng::Color kDigitTint{0.26f, 0.52f, 0.96f, 1};
const eng::Color kDotEmpty{0.82f, 0.84f, 0.88f, 1};
const eng::Color kDotDone{0.98f, 0.78f, 0.05f, 1};

// The number word of a digit, in the run's language: a grown-up reads them in their own.
const char* number_word(int digit) {
    return texts::get(static_cast<texts::Id>(static_cast<int>(texts::Id::gate_digit_0) + digit));
}

// The card fits the 16:9 design area, which every screen shape shows whole.
const eng::Vec2 kCard{9.4f, 5.8f};
constexpr float kCloseSize = 1.0f;
// Ten places in two rows; the digits are dealt onto them at random.
constexpr float kSlotX[5] = {-3.4f, -1.7f, 0, 1.7f, 3.4f};
constexpr float kSlotY[2] = {-0.8f, -2.0f};
const eng::Vec2 kDigitSize{1.4f, 1.05f};

std::string dot_name(int i) { return "parental_gate_dot" + std::to_string(i + 1); }

// What the gate keeps between its openings: the wrong answers in a row and the end of a
// lockout. It lives on an object of its own that survives scene loads, so neither the X nor a
// new scene starts the count over.
class GateMemory : public eng::Behaviour {
public:
    static constexpr const char* kName = "parental_gate_memory";
    int wrong_in_a_row = 0;
    int lockouts_in_a_row = 0;
    double locked_until = -1;

    static GateMemory& of(eng::World& world) {
        eng::Object* o = world.find(kName);
        if (!o) {
            o = &world.create(kName);
            world.keep_across_loads(*o);
            o->add<GateMemory>();
        }
        return *o->get<GateMemory>();
    }
};

}  // namespace

std::span<const eng::Method> ParentalGate::methods() const {
    static const eng::Method table[] = {eng::method<&ParentalGate::close>("close")};
    return table;
}

void ParentalGate::open(eng::World& world, const std::string& link, std::function<void()> opened) {
    // The root's name serves as the lock: while one gate exists, a second call returns and its
    // link and callback are dropped.
    if (world.find(kRootName)) return;
    eng::Object& root = eng::panel_root(world, kRootName, kOrder, true);
    ParentalGate& gate = root.add<ParentalGate>();
    gate.link = link;
    gate.opened = std::move(opened);
    gate.build();
}

void ParentalGate::build() {
    eng::World& w = world();
    eng::Object& root = object();
    const int o = kOrder;
    eng::panel_sprite(w, "parental_gate_card", &root, "panel", {0, 0}, kCard, o + 1);
    eng::panel_text(w, "parental_gate_title", &root, texts::get(texts::Id::for_grown_ups), {0, 2.2f}, 0.46f, o + 2, kInk)
        .text()->box = {kCard.x - 2 * kCloseSize - 0.6f, 0.6f};
    eng::panel_text(w, "parental_gate_note", &root, texts::get(texts::Id::gate_prompt), {0, 1.55f}, 0.32f, o + 2, kInk)
        .text()->box = {kCard.x - 0.6f, 0.45f};
    eng::panel_text(w, kWordsName, &root, "", {0, 0.85f}, 0.55f, o + 2, kWordInk).text()->box = {kCard.x - 0.6f, 0.7f};
    eng::panel_text(w, kLockedName, &root, "", {0, -0.6f}, 0.42f, o + 2, kInk).text()->box = {kCard.x - 0.6f, 1.4f};
    for (int i = 0; i < kCodeLength; ++i)
        eng::panel_sprite(w, dot_name(i), &root, "panel", {(i - 1) * 0.6f, 0.2f}, {0.36f, 0.36f}, o + 2, kDotEmpty);
    for (int d = 0; d < 10; ++d)
        eng::panel_button(w, kDigitName + std::to_string(d), &root, std::to_string(d), {}, kDigitSize, o + 3,
                          kDigitTint, [this, d] { digit_tapped(d); });
    eng::TapCallback& x = eng::panel_button(w, kCloseName, &root, "X",
                                            {kCard.x / 2 - 0.7f, kCard.y / 2 - 0.7f}, {kCloseSize, kCloseSize},
                                            o + 4, {0.91f, 0.28f, 0.33f, 1}, [this] { close(); });
    x.object().button()->closes_on_back = true;
    ask_anew();
    show_lock();
    eng::place_root(root, w.view());
}

bool ParentalGate::locked(eng::World& world) { return locked_for(world) > 0; }

float ParentalGate::locked_for(eng::World& world) {
    const eng::Object* memory = world.find(GateMemory::kName);
    if (!memory) return 0;
    return std::max(0.0f, static_cast<float>(memory->get<GateMemory>()->locked_until - world.time()));
}

// New words, digits dealt onto new places, nothing entered.
void ParentalGate::ask_anew() {
    eng::Random& random = world().random();
    int digits[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 9; i > 0; --i) std::swap(digits[i], digits[random.range(0, i)]);
    for (int slot = 0; slot < 10; ++slot)
        if (eng::Object* b = world().find(kDigitName + std::to_string(digits[slot])))
            b->set_local_position({kSlotX[slot % 5], kSlotY[slot / 5], 0});
    // The words: three different digits, drawn afresh.
    for (int i = 9; i > 0; --i) std::swap(digits[i], digits[random.range(0, i)]);
    std::string words;
    for (int i = 0; i < kCodeLength; ++i) {
        code[i] = digits[i];
        words += (i ? ", " : "") + std::string(number_word(code[i]));
    }
    if (eng::Object* text = world().find(kWordsName)) text->text()->value = words;
    entered = 0;
    show_progress();
}

void ParentalGate::digit_tapped(int digit) {
    if (locked(world())) return;
    if (digit != code[entered]) {
        wrong_answer();
        return;
    }
    ++entered;
    show_progress();
    if (entered == kCodeLength) pass();
}

void ParentalGate::show_progress() {
    for (int i = 0; i < kCodeLength; ++i)
        if (eng::Object* dot = world().find(dot_name(i))) dot->sprite()->tint = i < entered ? kDotDone : kDotEmpty;
}

void ParentalGate::wrong_answer() {
    GateMemory& memory = GateMemory::of(world());
    ask_anew();
    if (++memory.wrong_in_a_row < kWrongBeforeLock) return;
    const float seconds = std::min(kLongestLockSeconds, kLockSeconds * std::exp2(static_cast<float>(
                                                                        std::min(memory.lockouts_in_a_row++, 12))));
    memory.locked_until = world().time() + seconds;
    eng::log().info("gate: locked");
    show_lock();
}

// While locked the question and its digits give way to the message and its countdown; the
// X stays, so the grown-up can go back to the game.
void ParentalGate::show_lock() {
    const float left = locked_for(world());
    const bool shut = left > 0;
    if (eng::Object* text = world().find(kLockedName)) {
        text->set_active(shut);
        // Written anew only when the whole seconds change: not a string a frame.
        const int seconds = static_cast<int>(std::ceil(left));
        if (shut && seconds != shown_seconds_)
            text->text()->value = texts::fill(texts::Id::gate_locked, "seconds", std::to_string(seconds));
        shown_seconds_ = shut ? seconds : -1;
    }
    for (const char* name : {"parental_gate_note", kWordsName})
        if (eng::Object* o = world().find(name)) o->set_active(!shut);
    for (int i = 0; i < kCodeLength; ++i)
        if (eng::Object* dot = world().find(dot_name(i))) dot->set_active(!shut);
    for (int d = 0; d < 10; ++d)
        if (eng::Object* b = world().find(kDigitName + std::to_string(d))) b->set_active(!shut);
}

void ParentalGate::on_every_frame() {
    eng::place_root(object(), world().view());
    if (eng::Object* text = world().find(kLockedName); text && text->active_self()) show_lock();
}

void ParentalGate::pass() {
    GateMemory::of(world()).wrong_in_a_row = 0;
    GateMemory::of(world()).lockouts_in_a_row = 0;
    eng::log().info("gate: passed");
    const std::string url = link;
    auto then = opened;
    eng::World& w = world();
    close();
    if (!url.empty() && !w.platform().open_link(url)) {
        eng::log().error("Could not open the link: " + url);
        return;
    }
    if (then) then();
}

void ParentalGate::close() { object().destroy(); }
