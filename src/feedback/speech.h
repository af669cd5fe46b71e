// The game's voice saying a few words one after the other ("Red!" "Wheel!"), each word a clip
// called after what it says ("say_red", "say_wheel"). What a scene says goes through here:
// one voice at a time, and the parents' voice switch decides whether it is heard.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"

namespace eng {
class World;
}

class Speaker : public eng::Behaviour {
public:
    // A word's clip name in up to three pieces ({"say_a_", "red", "_train"}), joined in the
    // speaker's own buffers: saying a word in play allocates nothing.
    struct Word {
        std::string_view first, second = {}, third = {};
    };
    static constexpr std::size_t kMostWords = 4;  // words past these are not said

    Speaker();

    // Says `words` in turn, the first after `delay` seconds, cutting off what it was saying.
    static void say(eng::World& world, std::initializer_list<Word> words, float delay = 0);
    // The scene's speaker, made on first use if the scene did not make it as it loaded (it
    // lives as long as the scene).
    static Speaker& of(eng::World& world);

    // Placements celebrated in this scene so far, this one counted (1 for the first).
    int count_placement() { return ++placements_; }

    void on_every_frame() override;

private:
    void start(std::initializer_list<Word> words, float delay);
    void play_next();

    std::array<std::string, kMostWords> words_;  // the clips to say, in order
    std::size_t count_ = 0, next_ = 0;
    float wait_ = 0;                  // before the first word starts
    eng::VoiceId voice_ = 0;          // the word being said
    int placements_ = 0;
};
