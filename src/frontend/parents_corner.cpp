#include "frontend/parents_corner.h"

#include <iterator>
#include <string>

#include "ads/parental_gate.h"
#include "effects/cover_view.h"
#include "platform/core/components.h"
#include "platform/core/world.h"
#include "platform/ui/screen_panel.h"
#include "state/age_group.h"
#include "state/sound_switches.h"
#include "texts/texts.h"

using texts::Id;

namespace {

const eng::Color kInk{0.17f, 0.18f, 0.26f, 1};
const eng::Color kOn{0.23f, 0.70f, 0.45f, 1};
const eng::Color kOff{0.55f, 0.58f, 0.66f, 1};
// Inside the 16:9 design area, which every screen shape shows whole.
const eng::Vec2 kCard{10.6f, 5.9f};
const eng::Vec2 kSwitch{4.6f, 0.95f};
constexpr float kSwitchX = -2.55f, kNoteX = 2.6f, kNoteWidth = 4.6f;

// One row per switch, top to bottom: what it is called, its words when on and off, whether it
// is on, how to set it.
struct Switch {
    const char* name;
    Id on_words, off_words;
    bool (*on)(const eng::World&);
    void (*set)(eng::World&, bool);
};
const Switch kSwitches[] = {
    {ParentsCorner::kMusicName, Id::corner_music_on, Id::corner_music_off, sound_switches::music_on,
     sound_switches::set_music},
    {ParentsCorner::kSoundsName, Id::corner_sounds_on, Id::corner_sounds_off, sound_switches::sounds_on,
     sound_switches::set_sounds},
    {ParentsCorner::kVoiceName, Id::corner_voice_on, Id::corner_voice_off, sound_switches::voice_on,
     sound_switches::set_voice},
};
// The left column's rows: the switches from the top, and the child's age group at the bottom.
constexpr float kRowY[] = {1.35f, 0.25f, -0.85f, -1.95f};
constexpr float kAgeY = kRowY[std::size(kRowY) - 1];
const eng::Color kAge{0.24f, 0.55f, 0.86f, 1};

std::string age_words(const eng::World& w) {
    return texts::fill(Id::corner_age, "age", age_group_label(age_group(w.settings())));
}

// The right column: what a grown-up should know, each text centred in its own band.
struct Note {
    const char* name;
    float y, height, band;
};
const Note kPrivacy{"parents_privacy", 1.3f, 0.23f, 1.1f};
const Note kAdverts{"parents_adverts", 0.05f, 0.23f, 1.1f};
const Note kLanguage{"parents_language", -1.05f, 0.27f, 0.4f};
const Note kLanguageHint{"parents_language_hint", -1.7f, 0.21f, 0.75f};

void show_note(eng::World& w, eng::Object& root, const Note& note, const std::string& words) {
    eng::panel_text(w, note.name, &root, words, {kNoteX, note.y}, note.height, ParentsCorner::kOrder + 2, kInk)
        .text()->box = {kNoteWidth, note.band};
}

}  // namespace

std::span<const eng::Method> ParentsCorner::methods() const {
    static const eng::Method table[] = {eng::method<&ParentsCorner::open>("open")};
    return table;
}

void ParentsCorner::open() {
    if (world().find(kRootName)) return;
    // The corner is a plain scene object's behaviour: look it up again, it may be gone
    // (a scene load) by the time a grown-up has passed the gate.
    eng::World& w = world();
    ParentalGate::open_for(w, [&w] {
        if (eng::Object* button = w.find("parents"))
            if (auto* corner = button->get<ParentsCorner>()) corner->show_panel();
    });
}

void ParentsCorner::show_panel() {
    eng::World& w = world();
    eng::Object& root = eng::panel_root(w, kRootName, kOrder, true);
    root.add<CoverView>();  // on the view's centre, over the whole view, whatever its shape
    eng::panel_sprite(w, "parents_card", &root, "panel", {0, 0}, kCard, kOrder + 1);
    eng::panel_text(w, "parents_title", &root, texts::get(Id::parents_corner), {0, 2.4f}, 0.42f, kOrder + 2, kInk)
        .text()->box = {kCard.x - 2.8f, 0.55f};
    for (std::size_t row = 0; row < std::size(kSwitches); ++row) {
        const Switch& s = kSwitches[row];
        eng::panel_button(w, s.name, &root, texts::get(s.on_words), {kSwitchX, kRowY[row]}, kSwitch, kOrder + 3, kOn,
                          [&w, &s] {
                              s.set(w, !s.on(w));
                              if (eng::Object* button = w.find("parents"))
                                  if (auto* corner = button->get<ParentsCorner>()) corner->show_switches();
                          });
    }
    // Each tap goes on to the next group: "2-3", "4-5", "6+" and round again.
    eng::panel_button(w, kAgeName, &root, age_words(w), {kSwitchX, kAgeY}, kSwitch, kOrder + 3, kAge, [&w] {
        set_age_group(w.settings(), next_age_group(age_group(w.settings())));
        if (eng::Object* label = w.find(std::string(kAgeName) + "_label")) label->text()->value = age_words(w);
    });
    const std::string language = texts::fill(Id::corner_language, "language", texts::get(Id::language_name));
    show_note(w, root, kPrivacy, texts::get(Id::corner_privacy));
    show_note(w, root, kAdverts, texts::get(Id::corner_adverts));
    show_note(w, root, kLanguage, language);
    show_note(w, root, kLanguageHint, texts::get(Id::corner_language_hint));
    eng::TapCallback& x = eng::panel_button(w, kCloseName, &root, "X", {kCard.x / 2 - 0.7f, kCard.y / 2 - 0.7f},
                                            {1.0f, 1.0f}, kOrder + 4, {0.91f, 0.28f, 0.33f, 1},
                                            [&w] {
                                                if (eng::Object* r = w.find(kRootName)) r->destroy();
                                            });
    x.object().button()->closes_on_back = true;
    show_switches();
}

// Each switch says what it is and whether it is on, in words and in colour.
void ParentsCorner::show_switches() {
    for (const Switch& s : kSwitches) {
        eng::Object* b = world().find(s.name);
        eng::Object* label = world().find(std::string(s.name) + "_label");
        if (!b) continue;
        const bool on = s.on(world());
        b->sprite()->tint = on ? kOn : kOff;
        if (label) label->text()->value = texts::get(on ? s.on_words : s.off_words);
    }
}
