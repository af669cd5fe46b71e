#include "feedback/celebration.h"

#include "feedback/feedback.h"
#include "platform/core/behaviour.h"
#include "platform/core/components.h"
#include "platform/core/world.h"

namespace {

void burst(eng::Object* stars) {
    if (stars && stars->particles()) stars->particles()->play(*stars);
}

}  // namespace

void celebrate_placement(const eng::Behaviour& by, int voices) {
    burst(by.find("stars"));
    play_sound(by.find("random" + std::to_string(by.world().random().range(1, kCheers))));
    play_sound(by.find("voice" + std::to_string(by.world().random().range(1, voices))));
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
