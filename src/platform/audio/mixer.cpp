#include "platform/audio/mixer.h"

namespace eng {

SoundKind Mixer::kind(const std::string& clip) const {
    auto it = kinds_.find(clip);
    return it == kinds_.end() ? SoundKind::sound : it->second;
}

VoiceId Mixer::play(const std::string& clip, bool loop, float volume, SoundKind k) {
    const bool on = switches_.allows(k);
    if (!on && !loop) return 0;
    volume = clamp_volume(volume);
    const VoiceId id = backend_->play(clip, loop, on ? volume : 0.0f);
    if (id == 0) return 0;
    free_entry() = {id, k, loop, volume};
    return id;
}

// A voice the backend cut off for a newer one (every source busy) keeps its entry until the
// next update; when the room is full those entries are taken back first.
Mixer::Live& Mixer::free_entry() {
    if (Live* l = find(0)) return *l;
    if (live_.size() == live_.capacity())
        for (Live& l : live_)
            if (!backend_->playing(l.id)) return l;
    return live_.emplace_back();
}

void Mixer::stop(VoiceId id) {
    if (id == 0) return;
    backend_->stop(id);
    if (Live* l = find(id)) l->id = 0;
}

void Mixer::set_volume(VoiceId id, float volume) {
    Live* l = find(id);
    if (!l) return;
    l->volume = clamp_volume(volume);
    backend_->set_volume(id, switches_.allows(l->kind) ? l->volume : 0.0f);
}

void Mixer::set_switches(SoundSwitches on) {
    switches_ = on;
    for (Live& l : live_) {
        if (l.id == 0) continue;
        if (on.allows(l.kind)) {
            backend_->set_volume(l.id, l.volume);
        } else if (l.loop) {
            backend_->set_volume(l.id, 0);
        } else {
            backend_->stop(l.id);
            l.id = 0;
        }
    }
}

void Mixer::update(float dt) {
    backend_->update(dt);
    for (Live& l : live_)
        if (l.id != 0 && !backend_->playing(l.id)) l.id = 0;
}

Mixer::Live* Mixer::find(VoiceId id) {
    for (Live& l : live_)
        if (l.id == id) return &l;
    return nullptr;
}

}  // namespace eng
