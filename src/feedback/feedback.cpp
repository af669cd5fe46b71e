#include "feedback/feedback.h"

#include "platform/core/behaviour.h"
#include "platform/core/components.h"
#include "platform/core/world.h"

namespace {

struct CueSound {
    Cue cue;
    const char* clip;
    float volume;
};
// Soft next to the celebration: these come often and say less.
const CueSound kCues[] = {
    {Cue::lift, "pop", 0.5f},
    {Cue::try_again, "try_again", 0.9f},
    {Cue::arriving, "whoosh", 0.45f},
    {Cue::train_finished, "train", 0.8f},
    {Cue::lets_play, "letsplay", 1.0f},
    {Cue::toot, "toot", 0.9f},
    {Cue::not_now, "not_now", 0.6f},
};

}  // namespace

void play_cue(eng::World& world, Cue cue) {
    for (const CueSound& c : kCues)
        if (c.cue == cue) world.audio().play(c.clip, false, c.volume);
}

std::vector<std::string> button_clicks() {
    std::vector<std::string> out;
    for (int i = 1; i <= kClicks; ++i) out.push_back("btn" + std::to_string(i));
    return out;
}

void play_click(const eng::Behaviour& by, int lo, int hi) {
    play_sound(by.find("btn" + std::to_string(by.world().random().range(lo, hi))));
}

void play_sound(eng::Object* source) {
    if (source && source->audio()) source->audio()->play(*source);
}
