#include "levels/part_names.h"

#include <span>
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "state/colours.h"
#include "state/game_manager.h"
#include "state/scene_list.h"

namespace {

// One row per part: its word, and whether it wears the level's colour (the dressed parts).
struct Word {
    const char* part;
    const char* word;
    bool coloured;
};

const Word kWagon[] = {
    {"part1", "base", false},  {"part2", "wagon", true},   {"part3", "roof", true},    {"part4", "wheel", false},
    {"part5", "wheel", false}, {"part6", "wheel", false},  {"part7", "wheel", false},  {"part8", "door", true},
    {"part9", "door", true},   {"part10", "door", true},   {"part11", "door", true},   {"part12", "bumper", false},
    {"part13", "bumper", false}, {"part14", "hook", false}, {"part15", "lamp", false}, {"part16", "lamp", false},
    {"part17", "flag", false},
};
const Word kTrain[] = {
    {"part1", "base", false},   {"part2", "cab", true},      {"part3", "window", false},  {"part4", "wheel", false},
    {"part5", "roof", true},    {"part6", "boiler", true},   {"part7", "face", true},     {"part8", "lamp", false},
    {"part9", "step", true},    {"part10", "coal_car", true}, {"part11", "wheel", false}, {"part12", "coach", true},
    {"part13", "roof", true},   {"common1", "wheel", false}, {"common2", "wheel", false}, {"common3", "dome", false},
    {"common4", "chimney", false}, {"common5", "bumper", false},
};
const Word kEngine[] = {
    {"common1", "wheel", false}, {"common2", "window", false}, {"common3", "lamp", false}, {"part1", "dome", true},
    {"part2", "bumper", true},   {"part3", "chimney", true},   {"part4", "roof", true},
};
// The delivery levels' pieces are named "<colour>N" and "<colour>_itemN": the kind is N's.
const char* const kCargo[] = {"box", "barrel", "present"};
const char* const kItems[] = {"wheel", "door", "roof", "window", "bumper", "lamp", "ladder", "wheel", "flag", "bench"};
const Word kCommonItems[] = {{"common_item1", "nut", false}, {"common_item2", "bolt", false}};

const char* chosen(Vehicle whose) {
    const std::optional<Colour> c = chosen_colour(GameManager::Instance(), whose);
    return c ? colour_flags(*c).name : nullptr;
}

PartName from_table(std::span<const Word> table, const std::string& name, Vehicle whose) {
    for (const Word& w : table)
        if (name == w.part) return {w.coloured ? chosen(whose) : nullptr, w.word};
    return {nullptr, nullptr};
}

// "red2" or "red_item2": the colour that starts the name and the kind its number picks.
// Read in place, as a placement asks it in play.
PartName from_colour_and_number(std::span<const char* const> kinds, std::string_view name, std::string_view infix) {
    for (const ColourFlags& c : kColourFlags) {
        const std::string_view colour = c.name;
        if (!name.starts_with(colour) || !name.substr(colour.size()).starts_with(infix)) continue;
        const std::string_view digits = name.substr(colour.size() + infix.size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos || digits.size() > 2) break;
        int n = 0;
        for (char d : digits) n = n * 10 + (d - '0');
        if (n >= 1 && n <= static_cast<int>(kinds.size())) return {c.name, kinds[n - 1]};
    }
    return {nullptr, nullptr};
}

}  // namespace

PartName part_name(const eng::World& world, const eng::Object& part) {
    const std::string& name = part.name();
    switch (world.scene_index()) {
        case scenes::bogie_build: return from_table(kWagon, name, Vehicle::bogie);
        case scenes::train_fix: return from_table(kTrain, name, Vehicle::train);
        case scenes::engine_fix: return from_table(kEngine, name, Vehicle::train);
        case scenes::train_delivery: return from_colour_and_number(kCargo, name, "");
        case scenes::parts: {
            const PartName common = from_table(kCommonItems, name, Vehicle::bogie);
            return common.part ? common : from_colour_and_number(kItems, name, "_item");
        }
        default: return {nullptr, nullptr};
    }
}
