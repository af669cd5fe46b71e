// What a level plays when a part goes in (the stars, one of the cheers and one of the spoken
// words) and when its model is finished (the big star burst and the closing sound). Each looks
// its objects up for the behaviour that celebrates.
#pragma once

#include <string>
#include <vector>

namespace eng {
class Behaviour;
}

// How many cheers ("random1" on) and spoken words ("voice1" on) a level scene holds.
// content/scenes/src/common.py reads these two lines when it writes the level scenes.
constexpr int kCheers = 16;
constexpr int kVoices = 7;

// What a placed part is, in the words the voice has ("say_" + word): its colour (nullptr for a
// part that looks the same in every colour) and its kind.
struct PartName {
    const char* colour;
    const char* part;
};

// "stars" bursts, a cheer rings (picked at random), and the voice speaks: in turn, the part's
// name ("Red!" "Wheel!", or "Wheel!" alone for a part of no colour) on the scene's first,
// third, fifth ... placement, one of the first `voices` praise words on the others.
void celebrate_placement(const eng::Behaviour& by, PartName name, int voices = kVoices);
void celebrate_level_end(const eng::Behaviour& by);

// The objects each looks up, for the registry's check of a scene.
std::vector<std::string> placement_objects();  // "stars", the cheers and the words
std::vector<std::string> level_end_objects();  // "wakeup_stars" and "end_scene"
