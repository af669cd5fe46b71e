#include "game/game_registry.h"

#include <string>

#include "ads/ads_calling_script.h"
#include "ads/concent_and_policy.h"
#include "ads/developer_tools.h"
#include "ads/mob_ads_network.h"
#include "effects/blink_effect.h"
#include "effects/cover_view.h"
#include "effects/looping_effects.h"
#include "effects/scroll_effects.h"
#include "feedback/celebration.h"
#include "feedback/feedback.h"
#include "frontend/colour_pickers.h"
#include "frontend/exit_dialog.h"
#include "frontend/logo.h"
#include "frontend/mainmenu.h"
#include "frontend/parents_corner.h"
#include "frontend/selection.h"
#include "depot/depot_scene.h"
#include "finale/final_scene.h"
#include "levels/collision_script.h"
#include "levels/drag.h"
#include "levels/train_delivery.h"
#include "levels/parts.h"
#include "levels/bogie_build.h"
#include "levels/train_fix.h"
#include "levels/engine_fix.h"
#include "state/bg_sound_controller.h"
#include "state/colours.h"
#include "texts/texts.h"

using eng::field;
using eng::FieldSpec;

namespace game {

namespace {

// Both ends are included: numbered("gear", 1, 3) gives gear1, gear2 and gear3. When from is
// greater than to, the result is empty.
std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

// Appends the lists in the order given and does not remove duplicates, so a name present in two
// lists appears twice.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> lists) {
    std::vector<std::string> out;
    for (auto& l : lists) out.insert(out.end(), l.begin(), l.end());
    return out;
}

// What every placement celebrates with.
std::vector<std::string> celebration() { return joined({{"new"}, placement_objects()}); }

// Where a drag behaviour's part rests and its sorting order there, as the scenes set them.
std::vector<FieldSpec> drag_fields() { return {field<&Drag::pos>("pos"), field<&Drag::sort_ord>("sort_ord")}; }

void register_ads(eng::Registry& r) {
    r.add<MobAdsNetwork>("MobAdsNetwork", {field<&MobAdsNetwork::BannerID>("BannerID"),
                                           field<&MobAdsNetwork::RewardedVideoId>("RewardedVideoId"),
                                           field<&MobAdsNetwork::PackageName>("PackageName"),
                                           field<&MobAdsNetwork::InterstitialIds>("InterstitialIds"),
                                           field<&MobAdsNetwork::bannerUsed>("bannerUsed"),
                                           field<&MobAdsNetwork::intersitialUsed>("intersitialUsed"),
                                           field<&MobAdsNetwork::rewardedAdUsed>("rewardedAdUsed")});
    r.add<ConcentAndPolicy>("ConcentAndPolicy", {field<&ConcentAndPolicy::consentPanel>("consentPanel"),
                                                 field<&ConcentAndPolicy::privacyPanel>("privacyPanel")});
    r.add<AdsCallingScript>("AdsCallingScript",
                            {field<&AdsCallingScript::successCount>("successCount").needing(eng::needs_text),
                             field<&AdsCallingScript::failCOunt>("failCOunt").needing(eng::needs_text)});
    r.add<AdsMediation>("AdsMediation");
    r.add<DeveloperTools>("DeveloperTools", {field<&DeveloperTools::status>("status").needing(eng::needs_text)});
}

// The front end: logo, menu, exit dialog, selection and the two colour pickers.
void register_front_end(eng::Registry& r) {
    const auto clicks = button_clicks();
    r.add<Logo>("Logo", {}, {"Tarvo", "Wimble", "Quessa", "HatAnim", "MainMenu", "MenuObj"})
        .check = [](const eng::World& w) { return Logo::hat_clip_problem(w); };
    r.add<mainmenu>("mainmenu", {field<&mainmenu::privacyBtnCheck>("privacyBtnCheck")},
                    joined({{"title", "Play", "depot", "privacybtn", "hand", "bg_sound"}, clicks}));
    r.add<ExitDialog>("ExitDialog", {}, {"privacybtn", "Play", "depot", "exit_dim"});
    r.add<ParentsCorner>("ParentsCorner", {}, {"parents"});
    r.add<selection>("selection", loading_overlay_fields<&selection::overlay>(),
                     joined({numbered("lock", 1, 2), numbered("train", 1, 2), numbered("shadow", 1, 2),
                             {"select", "letsplay"}, clicks}));
    const auto picker_uses = joined({numbered("color", 1, 4), {"title"}, clicks});
    r.add<seltraincolor>("seltraincolor", {}, picker_uses);
    r.add<selbogiecolor>("selbogiecolor", {}, picker_uses);
}

// The two conveyor levels: each controller, and the drop behaviour on each of its pieces.
void register_conveyor_levels(eng::Registry& r) {
    r.add<Drag>("Drag");
    r.add<s1_drag>("s1_drag", drag_fields());
    r.add<s2_drag>("s2_drag", drag_fields(), {"Arrow", "arrow_spot"});
    r.add<DownArrowEffect>("DownArrowEffect");
    r.add<LeftArrowEffect>("LeftArrowEffect");
    const auto conveyor =
        joined({{"track1", "track2", "track3", "delivered"}, numbered("gear", 1, 12), placement_objects()});
    const auto level_end = joined({level_end_objects(), {"touch_track", "delivered", "next"}});

    std::vector<std::string> cargo;
    for (const ColourFlags& colour : kColourFlags)
        for (auto& piece : numbered(colour.name, 1, 3)) cargo.push_back(piece);
    r.add<scene1_train>("scene1_train", loading_overlay_fields<&scene1_train::overlay>(), joined({cargo, level_end}));
    r.add<CollisionScript>("CollisionScript", {field<&CollisionScript::Yes>("Yes")},
                           joined({conveyor, {"scene1_train"}}));

    std::vector<std::string> wagon_items = {"common_item1", "common_item2"};
    for (const ColourFlags& colour : kColourFlags)
        for (auto& item : numbered(std::string(colour.name) + "_item", 1, 10)) wagon_items.push_back(item);
    r.add<scene2_parts>("scene2_parts", {}, joined({wagon_items, level_end}));
    r.add<s2_collision>("s2_collision", {}, joined({conveyor, {"Arrow", "scene2_parts"}}));
}

// The three build levels: each controller, with its parts in order as its scene lists them,
// and the drag that snaps a part onto its place and hands back to the controller.
void register_build_levels(eng::Registry& r) {
    // Each part's place on the model is its name and "a": "part3" goes onto "part3a".
    const std::vector<std::string> part_and_place = {"", "a"};
    const FieldSpec tray_parts = eng::object_names<&TrayLevel::parts>("parts", part_and_place);
    const auto tray_end = joined({level_end_objects(), {"pick", "pick_card", "new", "next"}});

    r.add<scene5_enginefix>("scene5_enginefix", {eng::object_names<&scene5_enginefix::parts>("parts", part_and_place)},
                            joined({numbered("gear", 1, 3), celebration(), level_end_objects(),
                                    {"common", "track1", "offer", "next", "scene5_enginefix"}}));
    r.add<scene4_trainfix>("scene4_trainfix",
                           joined_fields({tray_parts}, loading_overlay_fields<&scene4_trainfix::overlay>()),
                           joined({tray_end, {"scene4_trainfix"}}));
    r.add<scene3_bogie>("scene3_bogie", {tray_parts}, tray_end);

    eng::BehaviourType* drags[] = {
        &r.add<s3_drag>("s3_drag", drag_fields(), joined({celebration(), {"scene3_bogie"}})),
        &r.add<s4_drag>("s4_drag", drag_fields(), joined({celebration(), {"scene4_trainfix"}})),
        &r.add<s5_drag>("s5_drag", drag_fields(), joined({celebration(), {"scene5_enginefix"}})),
    };
    // A drag finds the part it sits on, and the part's place, by name.
    for (eng::BehaviourType* drag : drags) drag->own_name_endings = part_and_place;
}

// The depot: the shed that scrolls, a pair for each build kept (its engine, wagon and
// wheels), and the empty shed's way to Play.
void register_depot(eng::Registry& r) {
    std::vector<std::string> depot_names = {"shed", "stars", "empty_shed"};
    for (auto& pair : numbered("build", 1, 30)) {
        for (const char* part : {"", "_engine", "_wagon"}) depot_names.push_back(pair + part);
        for (auto& wheel : numbered(pair + "_wheel", 1, 4)) depot_names.push_back(wheel);
    }
    r.add<depot_scene>("depot_scene",
                       {field<&depot_scene::stall>("stall"), field<&depot_scene::first_stall_x>("first_stall_x")},
                       depot_names);
}

void register_effects(eng::Registry& r) {
    r.add<ButtonEffect>("ButtonEffect");
    r.add<ArrowEffect>("ArrowEffect");
    r.add<LoopRotate>("LoopRotate");
    r.add<Rotation>("Rotation");
    r.add<ScaleBtnEffect>("ScaleBtnEffect");
    r.add<BlinkEffect>("BlinkEffect");
    r.add<CoverView>("CoverView");
    r.add<ScrollScript>("ScrollScript", {field<&ScrollScript::speed>("speed"), field<&ScrollScript::direction>("direction")});
    r.add<bgScrollling>("bgScrollling", {field<&bgScrollling::speed>("speed")}, {"collision", "partical1"});
    r.add<SlideEffect>("SlideEffect", {field<&SlideEffect::angle>("angle"), field<&SlideEffect::time>("time"),
                                       field<&SlideEffect::speed>("speed"), field<&SlideEffect::axis>("axis")});
    r.add<TimeHandler>("TimeHandler", {field<&TimeHandler::f_Seconds>("f_Seconds"),
                                       field<&TimeHandler::f_Munites>("f_Munites"),
                                       field<&TimeHandler::f_Miliseconds>("f_Miliseconds")});
}

}  // namespace

void register_behaviours(eng::Registry& r) {
    r.provided_by_earlier_scenes({"bg_sound", "MobAdsNetwork"});  // scene 0's survivors
    r.text_by_id = [](std::string_view id) { return texts::find(id); };
    r.add<BgSoundController>("BgSoundController");
    register_ads(r);
    register_front_end(r);
    register_conveyor_levels(r);
    register_build_levels(r);
    r.add<final_scene>("final_scene", {},
                       joined({{"train_sound", "train", "bogie1", "bogie2", "bogie3", "train_move", "boat", "final_scene",
                                "home", "depot", "replay", "rate"},
                               level_end_objects(), numbered("tire", 1, 8), button_clicks()}));
    register_depot(r);
    register_effects(r);
}

const eng::Registry& registry() {
    // A function-local static is built once, on the first call, even if several threads arrive
    // together. The lambda fills a local registry first, so callers can only see the finished,
    // const one, and the returned reference stays valid until the program's statics are destroyed.
    static const eng::Registry r = [] {
        eng::Registry made;
        register_behaviours(made);
        return made;
    }();
    return r;
}

// The first call may build the whole registry; after that this is only a lookup among the names
// declared at the top of register_behaviours.
bool provided_by_menu_scene(const std::string& name) { return registry().provided_by_earlier_scene(name); }

}  // namespace game
