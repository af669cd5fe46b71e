#include "state/colours.h"

std::optional<Colour> colour_from_name(std::string_view name) {
    for (const ColourFlags& c : kColourFlags)
        if (name == c.name) return c.colour;
    return std::nullopt;
}

int colour_flags_set(const GameManager& game, Vehicle whose) {
    int set = 0;
    for (const ColourFlags& c : kColourFlags) set += game.*colour_flag(whose, c.colour);
    return set;
}

void clear_colours(GameManager& game, Vehicle whose) {
    for (const ColourFlags& c : kColourFlags) game.*colour_flag(whose, c.colour) = false;
}

std::optional<Colour> chosen_colour(const GameManager& game, Vehicle whose) {
    std::optional<Colour> chosen;
    for (const ColourFlags& c : kColourFlags)
        if (game.*colour_flag(whose, c.colour)) chosen = c.colour;
    return chosen;
}
