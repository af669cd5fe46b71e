// The grown-ups' three switches against every way the game makes a sound: the tune, a level's
// cue, a spoken cue, the click the world adds to a tap, a spoken praise word and a sound effect
// of a scene object. Each is heard exactly when its switch is on (a spoken word: voice and
// sounds both); switching off silences
// what already plays, and switching on brings the tune back where it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

#include "feedback/feedback.h"
#include "platform/base/settings.h"
#include "state/sound_switches.h"
#include "state/stored_settings.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

eng::DriverOptions with_clips() {
    eng::DriverOptions o = fixtures::options();
    o.load_clips = true;
    return o;
}

struct Sound {
    const char* name;
    const char* clip;
    char kind;  // 'm' music, 's' sounds, 'v' voice: the switch that decides
    std::function<void(eng::HeadlessDriver&)> play;
};

void play_source(eng::HeadlessDriver& d, const char* clip, bool loop, float volume) {
    eng::Object& o = d.world().create(std::string("source_") + clip);
    eng::AudioSource& a = o.add_audio();
    a.clip = clip, a.loop = loop, a.volume = volume;
    a.play(o);
}

void tap_button(eng::HeadlessDriver& d) {
    eng::Object& b = d.world().create("button");
    b.add_collider().size = {1, 1};
    b.add_button();
    d.press({0, 0});
    d.step();
    d.release({0, 0});
    d.step();
}

const Sound kSounds[] = {
    {"the tune", "bg_sound", 'm', [](eng::HeadlessDriver& d) { play_source(d, "bg_sound", true, 0.6f); }},
    {"a cue", "pop", 's', [](eng::HeadlessDriver& d) { play_cue(d.world(), Cue::lift); }},
    {"a spoken cue", "letsplay", 'v', [](eng::HeadlessDriver& d) { play_cue(d.world(), Cue::lets_play); }},
    {"the click of a tap", "btn1", 's', tap_button},
    {"a praise word", "voice3", 'v', [](eng::HeadlessDriver& d) { play_source(d, "voice3", false, 1); }},
    {"an effect", "end_scene", 's', [](eng::HeadlessDriver& d) { play_source(d, "end_scene", false, 1); }},
};

struct Switches {
    const char* name;
    bool music, sounds, voice;
    // The spoken words are sounds too: the sounds switch silences them with the rest.
    bool allows(char kind) const { return kind == 'm' ? music : kind == 'v' ? voice && sounds : sounds; }
};
const Switches kSwitchCases[] = {
    {"all on", true, true, true},     {"music off", false, true, true}, {"sounds off", true, false, true},
    {"voice off", true, true, false}, {"all off", false, false, false},
};

void set_switches(eng::World& w, const Switches& s) {
    sound_switches::set_music(w, s.music);
    sound_switches::set_sounds(w, s.sounds);
    sound_switches::set_voice(w, s.voice);
}

struct Game {
    eng::HeadlessDriver d{with_clips()};
    Game() {
        d.world().set_button_clicks(button_clicks());
        fixtures::camera(d.world());
        sound_switches::apply(d.world());
    }
    // The last voice of this clip, if one started.
    eng::VoiceId voice(const char* clip) {
        for (auto it = d.audio().plays.rbegin(); it != d.audio().plays.rend(); ++it)
            if (it->clip == clip) return it->id;
        return 0;
    }
    bool heard(const char* clip) {
        const eng::VoiceId id = voice(clip);
        return id != 0 && d.audio().playing(id) && d.audio().volume(id) > 0;
    }
};

TEST(SoundSwitches, every_sound_is_heard_exactly_when_its_switches_are_on) {
    for (const Switches& s : kSwitchCases)
        for (const Sound& sound : kSounds) {
            SCOPED_TRACE(std::string(s.name) + ", " + sound.name);
            Game r;
            set_switches(r.d.world(), s);
            sound.play(r.d);
            EXPECT_EQ(r.heard(sound.clip), s.allows(sound.kind));
            if (!s.allows(sound.kind) && sound.kind != 'm') {
                EXPECT_EQ(r.voice(sound.clip), 0u) << "a one-shot switched off never starts";
            }
        }
}

TEST(SoundSwitches, switching_off_silences_what_plays_and_switching_on_brings_the_tune_back) {
    for (const Sound& sound : kSounds) {
        SCOPED_TRACE(sound.name);
        Game r;
        sound.play(r.d);
        const eng::VoiceId id = r.voice(sound.clip);
        ASSERT_TRUE(r.heard(sound.clip));
        const float volume = r.d.audio().volume(id);
        Switches off{"off", true, true, true};
        (sound.kind == 'm' ? off.music : sound.kind == 'v' ? off.voice : off.sounds) = false;
        set_switches(r.d.world(), off);
        EXPECT_FALSE(r.heard(sound.clip)) << "silent at once, in the same frame";
        set_switches(r.d.world(), kSwitchCases[0]);
        if (sound.kind == 'm') {
            EXPECT_TRUE(r.d.audio().playing(id)) << "the tune went on under the silence";
            EXPECT_FLOAT_EQ(r.d.audio().volume(id), volume);
        } else {
            EXPECT_FALSE(r.d.audio().playing(id)) << "a cut one-shot does not come back";
        }
    }
}

TEST(SoundSwitches, a_tune_started_while_music_is_off_comes_in_when_it_is_switched_on) {
    Game r;
    sound_switches::set_music(r.d.world(), false);
    kSounds[0].play(r.d);
    ASSERT_FALSE(r.heard("bg_sound"));
    r.d.run_for(1);
    sound_switches::set_music(r.d.world(), true);
    EXPECT_TRUE(r.heard("bg_sound"));
    EXPECT_FLOAT_EQ(r.d.audio().volume(r.voice("bg_sound")), 0.6f);
}

// Each switch is a key of its own in the store file; the next run reads it back and obeys it.
TEST(SoundSwitches, each_switch_survives_a_restart_on_its_own_key) {
    const fs::path dir = fs::temp_directory_path() / ("toytrain_switches_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "settings.txt").string();
    struct Case {
        const char* name;
        void (*set)(eng::World&, bool);
        const char* key;
        eng::SoundSwitches after;
    };
    const Case cases[] = {
        {"music", sound_switches::set_music, "MusicOff", {false, true, true}},
        {"sounds", sound_switches::set_sounds, "SoundsOff", {true, false, true}},
        {"voice", sound_switches::set_voice, "VoiceOff", {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        {
            eng::FileSettings store(path, stored::setting_rules());
            eng::World w({.settings = &store});
            c.set(w, false);
        }
        eng::FileSettings store(path, stored::setting_rules());
        EXPECT_EQ(store.all(), (eng::SettingsValues{{c.key, 1}}));
        eng::World w({.settings = &store});
        sound_switches::apply(w);
        EXPECT_EQ(w.audio().switches(), c.after);
    }
    fs::remove_all(dir);
}

// The clips named as the tune and as spoken words are clips the game has: a misspelt name
// would leave a voice on the sounds switch.
TEST(SoundSwitches, the_named_clips_are_in_the_manifest) {
    eng::HeadlessDriver d{with_clips()};
    for (auto names : {sound_switches::voice_clips(), sound_switches::music_clips()})
        for (const char* clip : names) EXPECT_TRUE(d.clips().has(clip)) << clip;
}

}  // namespace
