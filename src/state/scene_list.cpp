#include "state/scene_list.h"

namespace scenes {

std::string file_name(int build_index) { return "scenes/" + std::to_string(build_index) + ".json"; }

std::span<const int> next_scenes(int build_index) {
    static constexpr int from_menu[] = {selection, depot}, from_selection[] = {train_colour, bogie_colour},
                         from_train_colour[] = {train_delivery}, from_bogie_colour[] = {parts},
                         from_delivery[] = {train_fix}, from_parts[] = {bogie_build}, from_bogie[] = {finale},
                         from_train_fix[] = {engine_fix}, from_engine_fix[] = {selection},
                         from_finale[] = {menu, selection, depot},
                         from_depot[] = {menu, selection};
    switch (build_index) {
        case menu: return from_menu;
        case selection: return from_selection;
        case train_colour: return from_train_colour;
        case bogie_colour: return from_bogie_colour;
        case train_delivery: return from_delivery;
        case parts: return from_parts;
        case bogie_build: return from_bogie;
        case train_fix: return from_train_fix;
        case engine_fix: return from_engine_fix;
        case finale: return from_finale;
        case depot: return from_depot;
        default: return {};
    }
}

}  // namespace scenes
