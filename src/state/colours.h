// The four colours a child picks from, in the order of the pickers' buttons (1 yellow, 2 green,
// 3 black, 4 red), and the flags of the game state that carry each choice to later scenes: one
// for the train, one for the wagon (its bogie). Every scene that reads or sets a colour goes
// through this table.
#pragma once

#include <optional>
#include <string_view>

#include "state/game_manager.h"

enum class Colour { yellow, green, black, red };

// Whose colour: the train's (train picker) or the wagon's (bogie picker).
enum class Vehicle { train, bogie };

struct ColourFlags {
    Colour colour;
    const char* name;
    bool GameManager::*train;
    bool GameManager::*bogie;
};

inline constexpr int kColourCount = 4;
inline constexpr ColourFlags kColourFlags[kColourCount] = {
    {Colour::yellow, "yellow", &GameManager::yellow, &GameManager::yellow_bogie},
    {Colour::green, "green", &GameManager::green, &GameManager::green_bogie},
    {Colour::black, "black", &GameManager::black, &GameManager::black_bogie},
    {Colour::red, "red", &GameManager::red, &GameManager::red_bogie},
};

inline const ColourFlags& colour_flags(Colour c) { return kColourFlags[static_cast<int>(c)]; }
inline bool GameManager::*colour_flag(Vehicle whose, Colour c) {
    return whose == Vehicle::train ? colour_flags(c).train : colour_flags(c).bogie;
}

std::optional<Colour> colour_from_name(std::string_view name);
// How many of a vehicle's colour flags are set (a finished game has at most one).
int colour_flags_set(const GameManager& game, Vehicle whose);
void clear_colours(GameManager& game, Vehicle whose);
// The vehicle's colour: of several flags the last (as the dressings pick it), none without.
std::optional<Colour> chosen_colour(const GameManager& game, Vehicle whose);
