// How each level fits the child's age group (state/age_group.h): one row of numbers per level
// and group, read by the level's own steps. The "6+" rows are the levels as first made.
#pragma once

#include <span>
#include <string>

namespace eng {
class World;
}

struct AgeFit {
    // Deliveries or parts the child makes before the level ends; a build level places the
    // parts before these itself, so its model is finished all the same.
    int placements;
    // How much further from its place a drop still counts, in world units: the snap-in window
    // of the build levels grows by it on each side, the belt that takes deliveries likewise.
    float reach;
    // Seconds a piece rides the belt (delivery levels), or the tray or a part slides in.
    float belt;
};

// The row of this level (a build index from 4 to 8) for the stored age group.
const AgeFit& age_fit(const eng::World& world, int level);

// A build level's parts a younger child is spared: the first ones of `order` go into their
// slots before the child starts (at least one is left to place). Returns how many.
int place_spared_parts(eng::World& world, int level, std::span<const std::string> order);
