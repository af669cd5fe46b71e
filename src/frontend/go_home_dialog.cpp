#include "frontend/go_home_dialog.h"

#include <cmath>

#include "platform/core/components.h"
#include "platform/core/world.h"
#include "platform/ui/screen_panel.h"
#include "state/game_manager.h"
#include "state/scene_list.h"
#include "texts/texts.h"

namespace {

// The exit dialog's card, question and buttons, in the same places.
const eng::Vec2 kCard{4.4f, 4.1f};
const eng::Vec2 kButton{1.3f, 1.3f};
const eng::Color kYesTint{0.23f, 0.70f, 0.45f, 1};
const eng::Color kNoTint{0.91f, 0.28f, 0.33f, 1};
constexpr float kStroke = 0.17f;

struct Stroke {
    eng::Vec2 from, to;
};
// A tick and a cross in the button's own units, drawn as white strokes: the common atlas
// (there in every scene) has no pictures of them.
constexpr Stroke kTick[] = {{{-0.32f, 0.0f}, {-0.1f, -0.23f}}, {{-0.1f, -0.23f}, {0.33f, 0.26f}}};
constexpr Stroke kCross[] = {{{-0.27f, -0.27f}, {0.27f, 0.27f}}, {{-0.27f, 0.27f}, {0.27f, -0.27f}}};

void draw_strokes(eng::World& w, eng::Object& button, std::span<const Stroke> strokes, int order) {
    int i = 0;
    for (const Stroke& s : strokes) {
        const eng::Vec2 d{s.to.x - s.from.x, s.to.y - s.from.y};
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        eng::Object& o = eng::panel_sprite(w, button.name() + "_stroke" + std::to_string(++i), &button, "white",
                                           {(s.from.x + s.to.x) / 2, (s.from.y + s.to.y) / 2},
                                           {length + kStroke, kStroke}, order);
        o.set_local_rotation(std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
    }
}

}  // namespace

void GoHomeDialog::install(eng::World& world) {
    // The menu has its exit dialog; the depot, a room of the menu's, goes home on Back itself.
    world.on_back = [&world] {
        if (world.scene_index() != scenes::menu && world.scene_index() != scenes::depot) open(world);
    };
}

void GoHomeDialog::open(eng::World& world) {
    if (world.find(kRootName)) return;
    eng::Object& root = eng::panel_root(world, kRootName, kOrder, true);
    root.add<GoHomeDialog>().build();
}

void GoHomeDialog::build() {
    eng::World& w = world();
    eng::Object& root = object();
    const int o = kOrder;
    eng::panel_sprite(w, "go_home_card", &root, "panel", {0, 0}, kCard, o + 1);
    eng::panel_text(w, "go_home_question", &root, texts::get(texts::Id::home_question), {0, 1.6f}, 0.34f, o + 2)
        .text()->box = {kCard.x - 0.4f, 0.45f};
    eng::panel_sprite(w, "go_home_picture", &root, "home", {0, 0.45f}, {1.3f, 1.3f}, o + 2);
    eng::TapCallback& yes = eng::panel_button(w, kYesName, &root, "", {-1.05f, -1.05f}, kButton, o + 2, kYesTint,
                                              [this] { go_home(); });
    draw_strokes(w, yes.object(), kTick, o + 3);
    eng::TapCallback& no = eng::panel_button(w, kNoName, &root, "", {1.05f, -1.05f}, kButton, o + 2, kNoTint,
                                             [this] { play_on(); });
    draw_strokes(w, no.object(), kCross, o + 3);
    no.object().button()->closes_on_back = true;  // Back again: play on
    eng::place_root(root, w.view());
}

void GoHomeDialog::on_every_frame() {
    // A scene that went home by itself behind the dialog (the depot's Back, say) ends it.
    if (world().scene_index() == scenes::menu) return object().destroy();
    eng::place_root(object(), world().view());
}

// As the finale's home button: the menu starts the next round afresh. The world adds the
// tap's click.
void GoHomeDialog::go_home() {
    world().load_scene(scenes::menu);
    GameManager::Instance().check1 = false;
    object().destroy();
}

void GoHomeDialog::play_on() { object().destroy(); }
