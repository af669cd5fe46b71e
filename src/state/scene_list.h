// Build indices of the game's scenes, in play-through order: 0 -> 1 -> 2 -> 4 -> 7 -> 8 -> 1
// -> 3 -> 5 -> 6 -> 9 -> 0 (home), 1 (replay) or 10 (the depot, which goes back to 0, or to 1
// from an empty shed's Play). The menu reaches the depot too.
#pragma once

#include <span>
#include <string>

namespace scenes {

constexpr int menu = 0;           // logo, main menu, exit dialog
constexpr int selection = 1;      // train or bogie
constexpr int train_colour = 2;
constexpr int bogie_colour = 3;
constexpr int train_delivery = 4; // scene1_train
constexpr int parts = 5;          // scene2_parts
constexpr int bogie_build = 6;    // scene3_bogie
constexpr int train_fix = 7;      // scene4_trainfix
constexpr int engine_fix = 8;     // scene5_enginefix
constexpr int finale = 9;
constexpr int depot = 10;         // the engine shed of the child's finished builds
constexpr int count = 11;
constexpr int developer = 20;     // consent and advert test panels, outside the play-through

// content/scenes/<index>.json
std::string file_name(int build_index);

// The scenes a scene can hand over to (its pages are worth decoding while it plays).
std::span<const int> next_scenes(int build_index);

}  // namespace scenes
