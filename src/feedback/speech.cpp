#include "feedback/speech.h"

#include "platform/audio/mixer.h"
#include "platform/core/world.h"

Speaker& Speaker::of(eng::World& world) {
    if (eng::Object* o = world.find("speaker"))
        if (Speaker* s = o->get<Speaker>()) return *s;
    return world.create("speaker").add<Speaker>();
}

void Speaker::say(eng::World& world, std::initializer_list<std::string> clips, float delay) {
    of(world).start(clips, delay);
}

void Speaker::start(std::initializer_list<std::string> clips, float delay) {
    if (voice_) world().audio().stop(voice_);
    voice_ = 0;
    queue_.assign(clips);
    next_ = 0;
    wait_ = delay;
    if (wait_ <= 0) play_next();  // at once: a word said as the scene ends is still heard
}

void Speaker::play_next() {
    if (next_ >= queue_.size()) return;
    // Spoken words answer to the parents' voice switch: the mixer leaves them out when it is off.
    const std::string& clip = queue_[next_++];
    world().audio().set_kind(clip, eng::SoundKind::voice);
    voice_ = world().audio().play(clip, false, 1.0f);
}

// Each clip ends in a little room, so the next word follows as soon as one has ended.
void Speaker::on_every_frame() {
    if (next_ >= queue_.size() || (voice_ && world().audio().playing(voice_))) return;
    if (!voice_ && (wait_ -= world().delta_time()) > 0) return;
    play_next();
}
