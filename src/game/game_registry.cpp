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
#include "texts/texts.h"

using eng::field;
using eng::FieldSpec;

namespace game {

namespace {

std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> lists) {
    std::vector<std::string> out;
    for (auto& l : lists) out.insert(out.end(), l.begin(), l.end());
    return out;
}

// What every placement celebrates with.
std::vector<std::string> celebration() { return joined({{"new"}, placement_objects()}); }

}  // namespace

void register_behaviours(eng::Registry& r) {
    r.provided_by_earlier_scenes({"bg_sound", "MobAdsNetwork"});  // scene 0's survivors
    r.text_by_id = [](std::string_view id) { return texts::find(id); };
    r.add<BgSoundController>("BgSoundController");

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

    // The front end: logo, menu, exit dialog, selection and the two colour pickers.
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

    r.add<Drag>("Drag");
    r.add<s1_drag>("s1_drag", {field<&Drag::pos>("pos"), field<&Drag::sort_ord>("sort_ord")});
    r.add<s2_drag>("s2_drag", {field<&Drag::pos>("pos"), field<&Drag::sort_ord>("sort_ord")}, {"Arrow"});
    r.add<DownArrowEffect>("DownArrowEffect");
    r.add<LeftArrowEffect>("LeftArrowEffect");

    const auto engine_parts = std::vector<std::string>{"common1", "common2", "common3", "part1", "part2", "part3", "part4"};
    std::vector<std::string> engine_slots;
    for (auto& p : engine_parts) engine_slots.push_back(p + "a");
    r.add<scene5_enginefix>("scene5_enginefix", {},
                            joined({engine_parts, engine_slots, numbered("gear", 1, 3), celebration(),
                                    level_end_objects(), {"common", "track1", "next", "scene5_enginefix"}}));

    // The delivery level: the controller and the drop behaviour on each cargo piece.
    std::vector<std::string> cargo;
    for (const char* colour : {"green", "yellow", "red", "black"})
        for (auto& piece : numbered(colour, 1, 3)) cargo.push_back(piece);
    r.add<scene1_train>("scene1_train", loading_overlay_fields<&scene1_train::overlay>(),
                        joined({cargo, level_end_objects(), {"touch_track", "delivered", "next"}}));
    r.add<CollisionScript>("CollisionScript", {field<&CollisionScript::Yes>("Yes")},
                           joined({{"track1", "track2", "track3", "scene1_train"}, numbered("gear", 1, 12),
                                   placement_objects()}));

    // The parts level: the controller and the drop behaviour on each of its items.
    std::vector<std::string> wagon_items = {"common_item1", "common_item2"};
    for (const char* colour : {"red", "green", "yellow", "black"})
        for (auto& item : numbered(std::string(colour) + "_item", 1, 10)) wagon_items.push_back(item);
    r.add<scene2_parts>("scene2_parts", {},
                        joined({wagon_items, level_end_objects(), {"touch_track", "delivered", "next"}}));
    r.add<s2_collision>("s2_collision", {},
                        joined({{"track1", "track2", "track3", "Arrow", "scene2_parts"}, numbered("gear", 1, 12),
                                placement_objects()}));

    const auto train_parts = joined({numbered("part", 1, 13), numbered("common", 1, 5)});
    std::vector<std::string> train_slots;
    for (auto& p : train_parts) train_slots.push_back(p + "a");
    r.add<scene4_trainfix>("scene4_trainfix", loading_overlay_fields<&scene4_trainfix::overlay>(),
                           joined({train_parts, train_slots,
                                   level_end_objects(), {"pick", "pick_card", "new", "next", "scene4_trainfix"}}));

    const auto wagon_parts = numbered("part", 1, 17);
    std::vector<std::string> wagon_slots;
    for (auto& p : wagon_parts) wagon_slots.push_back(p + "a");
    r.add<scene3_bogie>("scene3_bogie", {},
                        joined({wagon_parts, wagon_slots, level_end_objects(), {"pick", "pick_card", "new", "next"}}));

    r.add<final_scene>("final_scene", {},
                       joined({{"train_sound", "train", "bogie1", "bogie2", "bogie3", "train_move", "boat", "final_scene",
                                "home", "depot", "replay", "rate"},
                               level_end_objects(), numbered("tire", 1, 8), button_clicks()}));

    // The depot: the shed that scrolls, a pair for each build kept (its engine, wagon and
    // wheels), and the empty shed's way to Play.
    std::vector<std::string> depot_names = {"shed", "stars", "empty_shed"};
    for (auto& pair : numbered("build", 1, 30)) {
        for (const char* part : {"", "_engine", "_wagon"}) depot_names.push_back(pair + part);
        for (auto& wheel : numbered(pair + "_wheel", 1, 4)) depot_names.push_back(wheel);
    }
    r.add<depot_scene>("depot_scene", {}, depot_names);

    // The build levels' drags: the snap-in looks up the dragged part and its slot ("part3a").
    r.add<s3_drag>("s3_drag", {field<&Drag::pos>("pos"), field<&Drag::sort_ord>("sort_ord")},
                   joined({celebration(), wagon_parts, wagon_slots, {"scene3_bogie"}}));
    r.add<s4_drag>("s4_drag", {field<&Drag::pos>("pos"), field<&Drag::sort_ord>("sort_ord")},
                   joined({celebration(), train_parts, train_slots, {"scene4_trainfix"}}));
    r.add<s5_drag>("s5_drag", {field<&Drag::pos>("pos"), field<&Drag::sort_ord>("sort_ord")},
                   joined({celebration(), engine_parts, engine_slots, {"scene5_enginefix"}}));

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

const eng::Registry& registry() {
    static const eng::Registry r = [] {
        eng::Registry made;
        register_behaviours(made);
        return made;
    }();
    return r;
}

bool provided_by_menu_scene(const std::string& name) { return registry().provided_by_earlier_scene(name); }

}  // namespace game
