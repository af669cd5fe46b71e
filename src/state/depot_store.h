// The depot's memory: the last builds the child finished (an engine and its wagon, each in
// the colour picked), kept in the settings store so they are still there after a restart.
//
// The store holds integers under names, so each build is one integer in a slot of its own,
// "Depot1" to "Depot30": a build goes into a free slot, else over the oldest one. Its bits,
// from the top (the sign bit stays clear):
//   3  version (1)        16  serial number, from 1 (newest is highest)
//   2  engine colour      2   wagon colour           (0 yellow, 1 green, 2 black, 3 red)
//   8  check: a CRC-8 of the slot's number and the 23 bits above it
// so a value from another game, another slot or a damaged file is refused, never shown.
#pragma once

#include <string>
#include <vector>

#include "platform/base/settings.h"

namespace depot {

constexpr int kKept = 30;
constexpr int kVersion = 1;
constexpr int kMaxSerial = 0xFFFF;
constexpr int kColours = 4;  // yellow, green, black, red

struct Build {
    int engine = 0;  // colour, 0 to 3
    int wagon = 0;
    int serial = 0;  // order of finishing: the newest is the highest
};

// "Depot" + slot, the slot from 1 to kKept.
std::string slot_key(int slot);
int encode(const Build& build, int slot);
// False with `why` (what is wrong with it) for a value that is not a build of this slot.
bool decode(int value, int slot, Build& out, std::string& why);

// Every good build, newest first. Each stored value that is not a good build is left out
// with one error line naming its key and what is wrong with it.
std::vector<Build> read(const eng::Settings& settings);

// Keeps a newly finished build (engine and wagon colours 0 to 3): the oldest goes once
// kKept are kept. Serial numbers that would run out are renumbered from 1, in order.
void add(eng::Settings& settings, int engine, int wagon);

}  // namespace depot
