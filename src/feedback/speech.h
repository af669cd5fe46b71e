// The game's voice saying a few words one after the other ("Red!" "Wheel!"), each word a clip
// called after what it says ("say_red", "say_wheel"). What a scene says goes through here:
// one voice at a time, and the parents' voice switch decides whether it is heard.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"

namespace eng {
class World;
}

class Speaker : public eng::Behaviour {
public:
    // Says `clips` in turn, the first after `delay` seconds, cutting off what it was saying.
    static void say(eng::World& world, std::initializer_list<std::string> clips, float delay = 0);
    // The scene's speaker (made on first use: it lives as long as the scene).
    static Speaker& of(eng::World& world);

    // Placements celebrated in this scene so far, this one counted (1 for the first).
    int count_placement() { return ++placements_; }

    void on_every_frame() override;

private:
    void start(std::initializer_list<std::string> clips, float delay);
    void play_next();

    std::vector<std::string> queue_;  // still to say, in order
    std::size_t next_ = 0;
    float wait_ = 0;                  // before the first word starts
    eng::VoiceId voice_ = 0;          // the word being said
    int placements_ = 0;
};
