#include "feedback/speech.h"

#include "platform/audio/mixer.h"
#include "platform/core/world.h"

namespace {
constexpr std::size_t kLongestClipName = 31;  // "say_and_a_yellow_wagon" and room to spare
}

Speaker::Speaker() {
    for (std::string& word : words_) word.reserve(kLongestClipName);
}

Speaker& Speaker::of(eng::World& world) {
    if (eng::Object* o = world.find("speaker"))
        if (Speaker* s = o->get<Speaker>()) return *s;
    return world.create("speaker").add<Speaker>();
}

void Speaker::say(eng::World& world, std::initializer_list<Word> words, float delay) {
    of(world).start(words, delay);
}

void Speaker::start(std::initializer_list<Word> words, float delay) {
    if (voice_) world().audio().stop(voice_);
    voice_ = 0;
    count_ = 0;
    for (const Word& w : words) {
        if (count_ == kMostWords) break;
        words_[count_++].assign(w.first).append(w.second).append(w.third);
    }
    next_ = 0;
    wait_ = delay;
    if (wait_ <= 0) play_next();  // at once: a word said as the scene ends is still heard
}

void Speaker::play_next() {
    if (next_ >= count_) return;
    // Spoken words answer to the parents' voice switch: the mixer leaves them out when it is off.
    voice_ = world().audio().play(words_[next_++], false, 1.0f, eng::SoundKind::voice);
}

// Each clip ends in a little room, so the next word follows as soon as one has ended.
void Speaker::on_every_frame() {
    if (next_ >= count_ || (voice_ && world().audio().playing(voice_))) return;
    if (!voice_ && (wait_ -= world().delta_time()) > 0) return;
    play_next();
}
