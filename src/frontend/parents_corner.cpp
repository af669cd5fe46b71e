#include "frontend/parents_corner.h"

#include "ads/parental_gate.h"
#include "effects/cover_view.h"
#include "platform/core/components.h"
#include "platform/core/world.h"
#include "platform/simulated/screen_panel.h"
#include "state/sound_switches.h"

namespace {

const eng::Color kInk{0.17f, 0.18f, 0.26f, 1};
const eng::Color kOn{0.23f, 0.70f, 0.45f, 1};
const eng::Color kOff{0.55f, 0.58f, 0.66f, 1};
const eng::Vec2 kCard{7.4f, 4.6f};
const eng::Vec2 kSwitch{5.2f, 1.05f};

// One row per switch: what it is called, whether it is on, how to set it.
struct Switch {
    const char* name;
    const char* label;
    bool (*on)(const eng::World&);
    void (*set)(eng::World&, bool);
    float y;
};
const Switch kSwitches[] = {
    {ParentsCorner::kMusicName, "Music", sound_switches::music_on, sound_switches::set_music, 0.45f},
    {ParentsCorner::kSoundsName, "Sounds", sound_switches::sounds_on, sound_switches::set_sounds, -0.95f},
};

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
    eng::panel_text(w, "parents_title", &root, "For grown-ups: sound", {0, 1.65f}, 0.42f, kOrder + 2, kInk);
    for (const Switch& s : kSwitches)
        eng::panel_button(w, s.name, &root, s.label, {0, s.y}, kSwitch, kOrder + 3, kOn, [&w, &s] {
            s.set(w, !s.on(w));
            if (eng::Object* button = w.find("parents"))
                if (auto* corner = button->get<ParentsCorner>()) corner->show_switches();
        });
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
        if (label) label->text()->value = std::string(s.label) + (on ? ": on" : ": off");
    }
}
