#include "ads/parental_gate.h"

#include <algorithm>

#include "platform/core/components.h"
#include "platform/base/log.h"
#include "platform/simulated/screen_panel.h"
#include "platform/core/world.h"

namespace {
const eng::Color kInk{0.17f, 0.18f, 0.26f, 1};
constexpr float kBarWidth = 4.4f, kBarHeight = 0.34f;
}  // namespace

std::span<const eng::Method> ParentalGate::methods() const {
    static const eng::Method table[] = {eng::method<&ParentalGate::close>("close")};
    return table;
}

void ParentalGate::open(eng::World& world, const std::string& link) {
    if (world.find(kRootName)) return;
    eng::Object& root = eng::panel_root(world, kRootName, kOrder, true);
    ParentalGate& gate = root.add<ParentalGate>();
    gate.link = link;
    gate.build();
}

void ParentalGate::build() {
    eng::World& w = world();
    eng::Object& root = object();
    const int o = kOrder;
    eng::panel_sprite(w, "parental_gate_card", &root, "panel", {0, 0}, {8.2f, 4.8f}, o + 1);
    eng::panel_text(w, "parental_gate_title", &root, "For grown-ups", {0, 1.55f}, 0.5f, o + 2, kInk);
    eng::panel_text(w, "parental_gate_note", &root, "To open the store, press and hold", {0, 0.95f}, 0.34f, o + 2, kInk);
    eng::panel_text(w, "parental_gate_note2", &root, "the green button for 3 seconds.", {0, 0.5f}, 0.34f, o + 2, kInk);
    eng::panel_button(w, kHoldName, &root, "Hold", {0, -0.35f}, {2.4f, 0.9f}, o + 3, {0.23f, 0.70f, 0.45f, 1}, {});
    eng::panel_sprite(w, "parental_gate_bar_bg", &root, "bar_bg", {0, -1.4f}, {kBarWidth + 0.2f, kBarHeight + 0.16f}, o + 2);
    eng::Object& fill = eng::panel_sprite(w, "parental_gate_bar", &root, "bar_fill", {-kBarWidth / 2, -1.4f},
                                          {0, kBarHeight}, o + 3, {0.98f, 0.78f, 0.05f, 1});
    fill.sprite()->visible = false;
    eng::TapCallback& x = eng::panel_button(w, kCloseName, &root, "X", {3.65f, 1.95f}, {0.7f, 0.7f}, o + 4,
                                            {0.91f, 0.28f, 0.33f, 1}, {});
    x.on_tap = [this] { close(); };
    eng::place_root(root, w.view());
}

bool ParentalGate::hold_pressed() const {
    eng::World& w = world();
    eng::Object* hold = w.find(kHoldName);
    if (!hold || !w.pointer_held() || w.pointer_target() != hold) return false;
    // Sliding off the button counts as letting go.
    return hold->collider()->contains(*hold, w.screen_to_world(w.pointer_screen()));
}

void ParentalGate::on_every_frame() {
    eng::place_root(object(), world().view());
    held = hold_pressed() ? held + world().delta_time() : 0;
    show_progress();
    if (held < kHoldSeconds) return;
    const std::string url = link;
    close();
    if (!world().platform().open_link(url)) eng::log().error("Could not open the link: " + url);
}

void ParentalGate::show_progress() {
    eng::Object* bar = world().find("parental_gate_bar");
    if (!bar) return;
    const float width = kBarWidth * std::min(1.0f, held / kHoldSeconds);
    bar->sprite()->visible = width > 0.05f;
    bar->sprite()->size = eng::Vec2{width, kBarHeight};
    bar->set_local_position({-kBarWidth / 2 + width / 2, -1.4f, 0});
}

void ParentalGate::close() { object().destroy(); }
