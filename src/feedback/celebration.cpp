#include "feedback/celebration.h"

#include "feedback/feedback.h"
#include "feedback/speech.h"
#include "platform/base/short_name.h"
#include "platform/core/behaviour.h"
#include "platform/core/components.h"
#include "platform/core/world.h"

namespace {

constexpr float kWordLeadIn = 0.23f;  // the colour clips start 0.25 s in, the part words 0.02 s

void burst(eng::Object* stars) {
    if (stars && stars->particles()) stars->particles()->play(*stars);
}

}  // namespace

void celebrate_placement(const eng::Behaviour& by, PartName name, int voices) {
    burst(by.find("stars"));
    play_sound(by.find(eng::ShortName() << "random" << by.world().random().range(1, kCheers)));
    const int voice = by.world().random().range(1, voices);  // drawn every time: the cheers' draws stay as they were
    if (Speaker::of(by.world()).count_placement() % 2 == 0 || !name.part) {
        play_sound(by.find(eng::ShortName() << "voice" << voice));
    } else if (name.colour) {
        Speaker::say(by.world(), {{"say_", name.colour}, {"say_", name.part}});
    } else {
        // Alone, the word waits for the cheer's attack as the colours and praise words do.
        Speaker::say(by.world(), {{"say_", name.part}}, kWordLeadIn);
    }
}

void celebrate_level_end(const eng::Behaviour& by) {
    burst(by.find("wakeup_stars"));
    play_sound(by.find("end_scene"));
}

std::vector<std::string> placement_objects() {
    std::vector<std::string> out{"stars"};
    for (int i = 1; i <= kCheers; ++i) out.push_back("random" + std::to_string(i));
    for (int i = 1; i <= kVoices; ++i) out.push_back("voice" + std::to_string(i));
    return out;
}

std::vector<std::string> level_end_objects() { return {"wakeup_stars", "end_scene"}; }
