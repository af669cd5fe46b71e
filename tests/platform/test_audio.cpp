#include <AL/al.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "support/heap_count.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_openal.h"
#include "platform/audio/audio_vorbis.h"
#include "platform/audio/mixer.h"
#include "platform/base/log.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// The folder comes from a macro that the build has to define.
const std::string kFixtures = ENG_AUDIO_FIXTURES;  // tick.ogg (0.1 s mono), hum.ogg (2 s stereo)

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        // The process id separates parallel runs and the counter separates folders within one run,
        // since some tests hold two at once. Process 4321 gets eng_audio_4321_0, then
        // eng_audio_4321_1.
        path_ = fs::temp_directory_path() /
                ("eng_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code does not throw, which matters in a destructor; a folder
        // that cannot be removed is left behind quietly.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    // Replaces an existing file. The name may include a subfolder, but that folder must exist
    // already, or nothing is written and no error is shown.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

private:
    fs::path path_;
};

// --- ClipLibrary ---

TEST(ClipLibrary, LoadsManifestWithPathsRelativeToItsFolder) {
    ClipLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.load_manifest(kFixtures, error)) << error;
    // The names come back sorted, whatever their order in the manifest.
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"hum", "tick"}));
    EXPECT_TRUE(lib.has("tick"));
    EXPECT_FALSE(lib.has("Tick"));
    EXPECT_FLOAT_EQ(lib.seconds("hum"), 2.0f);
    // Compared as paths and not as text, so a doubled separator makes no difference.
    EXPECT_EQ(fs::path(lib.path("tick")), fs::path(kFixtures) / "tick.ogg");
    // An unknown name is not an error: the length is 0 and the path is empty.
    EXPECT_EQ(lib.seconds("nope"), 0.0f);
    EXPECT_EQ(lib.path("nope"), "");
}

struct BadManifest {
    const char* what;
    std::optional<std::string> text;  // nullopt: no sounds.json at all
    const char* expected;             // part of the error after the file name
    const char* left_out = nullptr;   // a clip that cannot be played: the manifest loads without it
    const char* kept = nullptr;       // a good clip beside it, loaded
};

class ClipLibraryBadManifest : public testing::TestWithParam<BadManifest> {};

// A manifest that is not one is refused whole, the clips loaded before kept; a clip that cannot
// be played is left out with one error line, and the manifest loads without it.
TEST_P(ClipLibraryBadManifest, FailsNamingTheFileAndKeepsTheClipsItHad) {
    const BadManifest& c = GetParam();
    TempDir dir;
    dir.write("a.ogg", "x");
    dir.write("empty.ogg", "");
    fs::create_directory(fs::path(dir.str()) / "folder.ogg");
    ::mkfifo((fs::path(dir.str()) / "fifo.ogg").c_str(), 0600);
    if (c.text) dir.write("sounds.json", *c.text);
    const std::string what = c.what;
    if (what == "manifest_a_folder") fs::create_directory(fs::path(dir.str()) / "sounds.json");
    if (what == "manifest_a_fifo") ::mkfifo((fs::path(dir.str()) / "sounds.json").c_str(), 0600);

    ClipLibrary lib;
    lib.add("kept", "/somewhere/kept.ogg", 1.5f);
    std::string error;
    eng::LogCapture log;
    const bool loaded = lib.load_manifest(dir.str(), error);
    const std::string manifest = (fs::path(dir.str()) / "sounds.json").string();
    if (!c.left_out) {
        EXPECT_FALSE(loaded);
        EXPECT_EQ(error.rfind(manifest + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(lib.names(), std::vector<std::string>{"kept"});
        EXPECT_FLOAT_EQ(lib.seconds("kept"), 1.5f);
        return;
    }
    EXPECT_TRUE(loaded) << error;
    const auto errors = log.texts(eng::LogLevel::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(manifest + ": ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("; that sound is left out"), std::string::npos) << errors[0];
    EXPECT_FALSE(lib.has(c.left_out));
    EXPECT_EQ(lib.known(c.left_out), *c.left_out != '\0') << "a scene may still name it";
    EXPECT_EQ(lib.names(), c.kept ? std::vector<std::string>{c.kept} : std::vector<std::string>{});
    EXPECT_FALSE(lib.known("kept")) << "the manifest's clips replace the ones before";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipLibraryBadManifest,
    testing::Values(
        BadManifest{"missing", std::nullopt, "cannot open"},
        BadManifest{"broken_json", R"({"clips": {"a": {"file": "a.ogg",)", "parse error"},
        BadManifest{"empty", "", "parse error"},
        BadManifest{"no_clips", R"({"sounds": {}})", "\"clips\""},
        BadManifest{"clips_is_array", R"({"clips": ["a.ogg"]})", "\"clips\""},
        BadManifest{"entry_not_object", R"({"clips": {"a": "a.ogg"}})",
                    "clip \"a\": expected an object", "a"},
        BadManifest{"no_file", R"({"clips": {"a": {"seconds": 1}}})",
                    "clip \"a\": missing \"file\"", "a"},
        BadManifest{"file_not_string", R"({"clips": {"a": {"file": 3, "seconds": 1}}})",
                    "clip \"a\": missing \"file\"", "a"},
        BadManifest{"no_seconds", R"({"clips": {"a": {"file": "a.ogg"}}})",
                    "clip \"a\": missing \"seconds\"", "a"},
        BadManifest{"zero_seconds", R"({"clips": {"a": {"file": "a.ogg", "seconds": 0}}})",
                    "positive", "a"},
        BadManifest{"file_absent",
                    R"({"clips": {"a": {"file": "a.ogg", "seconds": 1},
                                  "b": {"file": "b.ogg", "seconds": 1}}})",
                    "clip \"b\": file not found", "b", "a"},
        BadManifest{"file_empty", R"({"clips": {"e": {"file": "empty.ogg", "seconds": 1}}})",
                    "clip \"e\": empty file", "e"},
        BadManifest{"file_a_folder", R"({"clips": {"f": {"file": "folder.ogg", "seconds": 1}}})",
                    "clip \"f\": not a regular file", "f"},
        BadManifest{"file_a_fifo", R"({"clips": {"f": {"file": "fifo.ogg", "seconds": 1}}})",
                    "clip \"f\": not a regular file", "f"},
        BadManifest{"file_up_a_folder", R"({"clips": {"u": {"file": "../a.ogg", "seconds": 1}}})",
                    "clip \"u\": \"file\" must name a file beside the manifest", "u"},
        BadManifest{"file_absolute", R"({"clips": {"u": {"file": "/etc/passwd", "seconds": 1}}})",
                    "clip \"u\": \"file\" must name a file beside the manifest", "u"},
        BadManifest{"file_the_folder_above", R"({"clips": {"u": {"file": "..", "seconds": 1}}})",
                    "clip \"u\": \"file\" must name a file beside the manifest", "u"},
        BadManifest{"seconds_beyond_a_double", R"({"clips": {"a": {"file": "a.ogg", "seconds": 1e400}}})",
                    "number overflow parsing '1e400'"},
        BadManifest{"seconds_negative", R"({"clips": {"a": {"file": "a.ogg", "seconds": -2}}})", "positive", "a"},
        BadManifest{"seconds_a_string", R"({"clips": {"a": {"file": "a.ogg", "seconds": "2"}}})",
                    "clip \"a\": missing \"seconds\"", "a"},
        BadManifest{"empty_name", R"({"clips": {"": {"file": "a.ogg", "seconds": 1}}})", "empty name", ""},
        BadManifest{"nested_deep", "{\"clips\": {\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}}",
                    "clip \"a\": expected an object", "a"},
        BadManifest{"manifest_a_folder", std::nullopt, "not a regular file"},
        BadManifest{"manifest_a_fifo", std::nullopt, "not a regular file"},
        BadManifest{"manifest_over_a_megabyte", "{\"clips\": {}, \"x\": \"" + std::string(1 << 20, ' ') + "\"}",
                    "larger than"},
        // The packed form: byte ranges of a pack file (a.ogg is 1 byte long here).
        BadManifest{"header_without_bytes", R"({"clips": {"a": {"file": "a.ogg", "header": [0, 1], "seconds": 1}}})",
                    "clip \"a\": \"header\" without \"bytes\"", "a"},
        BadManifest{"bytes_not_a_pair", R"({"clips": {"a": {"file": "a.ogg", "bytes": [0], "seconds": 1}}})",
                    "clip \"a\": \"bytes\" must be [offset, size]", "a"},
        BadManifest{"bytes_negative", R"({"clips": {"a": {"file": "a.ogg", "bytes": [-1, 1], "seconds": 1}}})",
                    "\"bytes\" must be [offset, size]", "a"},
        BadManifest{"bytes_empty", R"({"clips": {"a": {"file": "a.ogg", "bytes": [0, 0], "seconds": 1}}})",
                    "\"bytes\" must be [offset, size]", "a"},
        BadManifest{"bytes_wrap_around",
                    R"({"clips": {"a": {"file": "a.ogg", "bytes": [18446744073709551615, 2], "seconds": 1}}})",
                    "\"bytes\" must be [offset, size]", "a"},
        BadManifest{"header_fractional", R"({"clips": {"a": {"file": "a.ogg", "header": [0.5, 1], "bytes": [0, 1], "seconds": 1}}})",
                    "\"header\" must be [offset, size]", "a"},
        BadManifest{"bytes_past_the_end", R"({"clips": {"a": {"file": "a.ogg", "bytes": [1, 1], "seconds": 1}}})",
                    "clip \"a\": its bytes run past the end of", "a"},
        BadManifest{"header_past_the_end",
                    R"({"clips": {"a": {"file": "a.ogg", "header": [0, 2], "bytes": [0, 1], "seconds": 1}}})",
                    "its bytes run past the end of", "a"}),
    [](const testing::TestParamInfo<BadManifest>& info) { return std::string(info.param.what); });

// --- SilentAudio ---

class SilentAudioTest : public testing::Test {
protected:
    SilentAudioTest() {
        lib.add("half", "half.ogg", 0.5f);
        lib.add("tune", "tune.ogg", 3.0f);
    }
    void run(SilentAudio& audio, float seconds, float step = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += step) audio.update(step);
    }
    // The voice still plays `still` seconds on, and has ended `then` seconds after that.
    void expect_ends_between(SilentAudio& audio, VoiceId id, float still, float then) {
        run(audio, still);
        EXPECT_TRUE(audio.playing(id)) << still << " s on";
        run(audio, then);
        EXPECT_FALSE(audio.playing(id)) << still + then << " s on";
    }
    ClipLibrary lib;
};

TEST_F(SilentAudioTest, OneShotLastsAsLongAsItsClip) {
    SilentAudio audio(lib);
    EXPECT_FALSE(audio.available());
    const VoiceId id = audio.play("half", false, 1);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(audio.playing(id));
    expect_ends_between(audio, id, 0.4f, 0.2f);
    EXPECT_EQ(audio.voice_count(), 0);
}

TEST_F(SilentAudioTest, OneLongFrameEndsAShortClip) {
    SilentAudio audio(lib);
    const VoiceId id = audio.play("half", false, 1);
    // A single step four times the clip's length, as after a stalled frame, has to end the voice
    // in that same update.
    audio.update(2.0f);
    EXPECT_FALSE(audio.playing(id));
}

TEST_F(SilentAudioTest, LoopPlaysUntilStopped) {
    SilentAudio audio(lib);
    const VoiceId loop = audio.play("tune", true, 0.8f);
    const VoiceId once = audio.play("tune", false, 0.8f);
    // Sixty seconds is twenty times the tune's length, enough to end the one-shot and to show that
    // the loop has no hidden limit.
    run(audio, 60.0f, 0.25f);
    EXPECT_TRUE(audio.playing(loop));
    EXPECT_FALSE(audio.playing(once));
    audio.stop(loop);
    EXPECT_FALSE(audio.playing(loop));
    audio.stop(loop);  // twice is harmless
    // The one-shot gave up its place when it ended and the loop when it was stopped, so nothing
    // may be left to count.
    EXPECT_EQ(audio.voice_count(), 0);
}

TEST_F(SilentAudioTest, UnknownClipPlaysNothing) {
    SilentAudio audio(lib);
    // Id 0 means that no voice was started. Callers may pass it on without a check, so playing(),
    // stop() and set_volume() have to accept it and do nothing.
    EXPECT_EQ(audio.play("random99", false, 1), 0u);
    EXPECT_EQ(audio.play("", true, 1), 0u);
    EXPECT_EQ(audio.voice_count(), 0);
    EXPECT_FALSE(audio.playing(0));
    audio.stop(0);
    audio.set_volume(0, 1);
}

TEST_F(SilentAudioTest, StoppingOneVoiceLeavesTheOthers) {
    SilentAudio audio(lib);
    const VoiceId a = audio.play("half", false, 1);
    // Two voices of the same clip: stop() has to go by id, because going by clip name would
    // silence both.
    const VoiceId b = audio.play("half", false, 1);
    EXPECT_NE(a, b);
    audio.stop(a);
    EXPECT_FALSE(audio.playing(a));
    EXPECT_TRUE(audio.playing(b));
}

// Voices reuse the slots of ended ones: a new voice must not inherit the old one's id,
// length, loop or volume, and the old id must stay silent.
TEST_F(SilentAudioTest, AVoiceInAFreedSlotIsAVoiceOfItsOwn) {
    SilentAudio audio(lib);
    const VoiceId old_loop = audio.play("tune", true, 0.2f);
    const VoiceId old_once = audio.play("half", false, 0.3f);
    audio.stop(old_loop);
    audio.update(0.6f);  // old_once ends
    const VoiceId once = audio.play("half", false, 0.9f);
    const VoiceId loop = audio.play("tune", true, 0.7f);
    for (VoiceId id : {once, loop}) EXPECT_TRUE(id != old_loop && id != old_once) << id;
    EXPECT_FALSE(audio.playing(old_loop));
    EXPECT_FALSE(audio.playing(old_once));
    audio.set_volume(old_loop, 1);
    EXPECT_EQ(audio.volume(once), 0.9f);
    EXPECT_EQ(audio.volume(loop), 0.7f);
    EXPECT_EQ(audio.voice_count(), 2);
    expect_ends_between(audio, once, 0.4f, 0.2f);  // the half-second clip's own length, not the tune's
    run(audio, 10.0f);
    EXPECT_TRUE(audio.playing(loop));
}

TEST_F(SilentAudioTest, ManyVoicesAtOnceAllPlay) {
    SilentAudio audio(lib);
    std::vector<VoiceId> ids;
    for (int i = 0; i < 100; ++i) ids.push_back(audio.play("half", false, 1));
    // Once sorted, equal ids would be neighbours, so one pass over adjacent pairs finds any
    // repeat.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an id was handed out twice";
    EXPECT_EQ(audio.voice_count(), 100);
    for (VoiceId id : ids) EXPECT_TRUE(audio.playing(id));
    run(audio, 0.6f);
    EXPECT_EQ(audio.voice_count(), 0);
}

TEST_F(SilentAudioTest, PausedVoicesDoNotAge) {
    SilentAudio audio(lib);
    const VoiceId id = audio.play("half", false, 1);
    run(audio, 0.3f);
    audio.pause_all(true);
    run(audio, 5.0f);
    EXPECT_TRUE(audio.playing(id));
    audio.pause_all(false);
    expect_ends_between(audio, id, 0.1f, 0.2f);
}

TEST_F(SilentAudioTest, VolumeIsClampedToZeroToOne) {
    SilentAudio audio(lib);
    // play() must apply the same limits as set_volume(), so 3 becomes 1 here.
    const VoiceId id = audio.play("tune", true, 3.0f);
    EXPECT_EQ(audio.volume(id), 1.0f);
    audio.set_volume(id, -1.0f);
    EXPECT_EQ(audio.volume(id), 0.0f);
    // NaN compares false with everything, so it can slip through a simple clamp. Were it stored,
    // the next check would fail, as NaN is not equal to 0 or even to itself.
    audio.set_volume(id, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(audio.volume(id), 0.0f);
    audio.set_volume(id, 0.25f);
    EXPECT_EQ(audio.volume(id), 0.25f);
}

TEST_F(SilentAudioTest, RecordingKeepsPlaysAndStopsInOrderWithTheirTimes) {
    RecordingAudio audio(lib);
    const VoiceId tune = audio.play("tune", true, 0.5f);
    // Two steps of 0.5 s, both exact in binary, put the recording's clock at 1.0 for the calls
    // that follow.
    run(audio, 1.0f, 0.5f);
    audio.play("half", false, 1.0f);
    // A play that starts nothing is still recorded, with id 0, but count() leaves it out. A test
    // can thus see both what was asked for and what was heard.
    audio.play("missing", false, 1.0f);
    audio.stop(tune);
    run(audio, 1.0f, 0.5f);
    // The id is taken from the record, since play() was called above without keeping it. That
    // voice lasted 0.5 s and ended in the first of the two updates.
    const VoiceId half = audio.plays[1].id;
    audio.stop(half);  // already over

    ASSERT_EQ(audio.plays.size(), 3u);
    EXPECT_EQ(audio.plays[0].clip, "tune");
    EXPECT_TRUE(audio.plays[0].loop);
    EXPECT_EQ(audio.plays[0].volume, 0.5f);
    EXPECT_EQ(audio.plays[0].time, 0.0f);
    EXPECT_EQ(audio.plays[1].clip, "half");
    EXPECT_FALSE(audio.plays[1].loop);
    EXPECT_FLOAT_EQ(audio.plays[1].time, 1.0f);
    EXPECT_EQ(audio.plays[2].clip, "missing");
    EXPECT_EQ(audio.plays[2].id, 0u);
    EXPECT_EQ(audio.count("half"), 1);
    EXPECT_EQ(audio.count("missing"), 0);

    ASSERT_EQ(audio.stops.size(), 2u);
    EXPECT_EQ(audio.stops[0].clip, "tune");
    EXPECT_EQ(audio.stops[0].id, tune);
    EXPECT_FLOAT_EQ(audio.stops[0].time, 1.0f);
    // Stopping a voice that is already over is recorded as well, but no clip belongs to the id any
    // more, so the name is empty.
    EXPECT_EQ(audio.stops[1].clip, "");
    EXPECT_FALSE(audio.playing(tune));
}

// --- decoding ---

TEST(OggDecode, FixturesDecodeWithTheirLengthAndChannels) {
    // The same object takes both decodes. The second has to replace the first completely: two
    // channels and two seconds must become one channel and a tenth of a second.
    Pcm pcm;
    std::string error;
    ASSERT_TRUE(decode_ogg_file(kFixtures + "/hum.ogg", pcm, error)) << error;
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.sample_rate, 22050);
    EXPECT_NEAR(pcm.seconds(), 2.0f, 0.01f);
    ASSERT_TRUE(decode_ogg_file(kFixtures + "/tick.ogg", pcm, error)) << error;
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_NEAR(pcm.seconds(), 0.1f, 0.01f);
}

TEST(OggDecode, BadFilesFailNamingTheFile) {
    TempDir dir;
    dir.write("text.ogg", "this is not audio");
    // A real stream cut off after its headers.
    std::ifstream in(kFixtures + "/hum.ogg", std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dir.write("cut.ogg", whole.substr(0, 200));
    // Three ways to fail: a file that is no Ogg stream, a stream that breaks off, and a file that
    // is not there.
    for (const std::string name : {"text.ogg", "cut.ogg", "absent.ogg"}) {
        const std::string path = dir.str() + "/" + name;
        Pcm pcm;
        std::string error;
        EXPECT_FALSE(decode_ogg_file(path, pcm, error)) << name;
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    }
}

// Whatever the bytes, a clip either decodes to no more than the whole stream or fails with
// its file named; never a crash (the asan preset runs this too).
TEST(OggDecode, cut_scrambled_and_odd_files_fail_naming_the_file_or_decode_less) {
    std::ifstream in(kFixtures + "/hum.ogg", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Pcm full;
    std::string error;
    // The intact stream gives the upper limit for the damaged ones below: they may lose samples
    // but never gain any. Decoding from memory needs a name for its errors, as there is no path.
    ASSERT_TRUE(decode_ogg_memory(reinterpret_cast<const unsigned char*>(whole.data()), whole.size(), "hum", full, error));
    struct Case {
        std::string name, bytes;
        bool fails;  // else: may decode, to no more than the whole
    };
    // An Ogg page starts with 27 fixed bytes, so the third case has a genuine header with nothing
    // real behind it. These inputs hold no complete set of Vorbis headers and therefore have to
    // fail.
    std::vector<Case> cases = {
        {"empty", "", true},
        {"zeros", std::string(4096, '\0'), true},
        {"page header then zeros", whole.substr(0, 27) + std::string(4096, '\0'), true},
        {"headers repeated", whole.substr(0, 200) + whole.substr(0, 200) + whole.substr(0, 200), true},
        {"all bytes 0xff", std::string(whole.size(), '\xff'), true},
    };
    // The short cuts straddle the limits of the first page: 27 fixed bytes, 1 byte of segment
    // table and the 30-byte identification packet make 58. So 27 and 28 fall around the table, 57
    // and 58 around the page's end.
    for (std::size_t cut : {1ul, 4ul, 27ul, 28ul, 57ul, 58ul, 100ul, 1000ul, 3000ul})
        cases.push_back({"cut at " + std::to_string(cut), whole.substr(0, cut), true});
    // Cuts in sixteenths of the stream may leave some whole audio pages, so decoding is allowed
    // here but not required.
    for (std::size_t k = 1; k < 16; ++k) cases.push_back({"cut at " + std::to_string(k) + "/16", whole.substr(0, whole.size() * k / 16), false});
    // Bytes flipped past the headers: the audio packets lie, the page checksums catch some.
    for (std::size_t at : {whole.size() / 3, whole.size() / 2, whole.size() - 40}) {
        std::string b = whole;
        // XOR with a value that is not zero changes every byte it touches, so the 32 bytes are
        // sure to differ from the original.
        for (std::size_t i = at; i < at + 32 && i < b.size(); ++i) b[i] = static_cast<char>(b[i] ^ 0x5a);
        cases.push_back({"scrambled at " + std::to_string(at), b, false});
    }
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.str() + "/case.ogg";
        // One path is overwritten for every case, so the decoder must not hold on to anything from
        // the file it read there before.
        dir.write("case.ogg", c.bytes);
        Pcm pcm;
        error.clear();
        const bool ok = decode_ogg_file(path, pcm, error);
        if (c.fails) {
            EXPECT_FALSE(ok);
        }
        if (ok) {
            // A damaged stream that still decodes may come out shorter, but it must keep its two
            // channels.
            EXPECT_LE(pcm.samples.size(), full.samples.size());
            EXPECT_EQ(pcm.channels, 2);
        } else {
            EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
    // Not files to read at all, and one too large for a clip: refused before a byte is read.
    fs::create_directory(fs::path(dir.str()) / "folder.ogg");
    ::mkfifo((fs::path(dir.str()) / "fifo.ogg").c_str(), 0600);
    dir.write("big.ogg", whole);
    // A valid stream stretched to 16 MiB plus one byte, 16777217 in all. Its beginning would
    // decode, so the refusal has to come from the size.
    fs::resize_file(fs::path(dir.str()) / "big.ogg", (16u << 20) + 1);
    for (const std::string name : {"folder.ogg", "fifo.ogg", "big.ogg"}) {
        SCOPED_TRACE(name);
        Pcm pcm;
        error.clear();
        EXPECT_FALSE(decode_ogg_file(dir.str() + "/" + name, pcm, error));
        EXPECT_EQ(error.rfind(dir.str() + "/" + name + ": ", 0), 0u) << error;
    }
}

std::string file_bytes(const std::string& path) {
    // A missing file reads as an empty string, so the tests that use this look for expected text
    // and do not count on an error.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The OGG page CRC (polynomial 0x04c11db7, no reflection) over the page at `at`, written into
// it: a crafted header then reaches the Vorbis decoder instead of failing its page check.
void fix_page_crc(std::string& b, std::size_t at) {
    const std::size_t segments = static_cast<unsigned char>(b[at + 26]);
    std::size_t size = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(b[at + 27 + i]);
    for (int i = 22; i < 26; ++i) b[at + static_cast<std::size_t>(i)] = 0;
    std::uint32_t crc = 0;
    for (std::size_t i = at; i < at + size; ++i) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) b[at + 22 + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (8 * i));
}

// Headers that lie, each with its page's CRC made right, so the decoder itself meets the lie
// (hum.ogg: the identification packet at byte 28 of the first page, the comment packet at
// byte 100 of the second, which starts at byte 58): one error line naming the file and the
// header, never a crash or a read past the clip.
TEST(OggDecode, crafted_headers_fail_naming_the_file_and_the_header) {
    const std::string whole = file_bytes(kFixtures + "/hum.ogg");
    const auto put32 = [](std::string& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    struct Case {
        const char* name;
        std::size_t page, at;  // the page edited and where in the file
        std::uint32_t value;
        int bytes;  // 1 or 4
        const char* says;
    };
    const Case cases[] = {
        {"comment vendor length lies", 58, 107, 0x7ffffff0, 4, ": header: a Vorbis header is broken"},
        {"comment vendor length one past the packet", 58, 107, 53 + 4 + 4 + 1, 4, ": header: a Vorbis header is broken"},
        {"comment count lies", 58, 163, 0x7fffffff, 4, ": header: a Vorbis header is broken"},
        {"first comment length lies", 58, 167, 0xffffff00, 4, ": header: a Vorbis header is broken"},
        {"no channels", 0, 39, 0, 1, ": header: a Vorbis header is broken"},
        {"three channels, for a stereo set-up", 0, 39, 3, 1, ": header: a Vorbis header is broken"},
        {"rate of 0 Hz", 0, 40, 0, 4, ": header: a Vorbis header is broken"},
        {"rate of 96 kHz", 0, 40, 96000, 4, ": header: 2 channels at 96000 Hz; only mono and stereo up to 48000 Hz play"},
        {"block sizes backwards", 0, 56, 0x78, 1, ": header: a Vorbis header is broken"},
        {"Vorbis version 1", 0, 35, 1, 4, ": header: a Vorbis header is broken"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string b = whole;
        if (c.bytes == 4) put32(b, c.at, c.value);
        else b[c.at] = static_cast<char>(c.value);
        fix_page_crc(b, c.page);
        dir.write("crafted.ogg", b);
        Pcm pcm;
        std::string error;
        EXPECT_FALSE(decode_ogg_file(dir.str() + "/crafted.ogg", pcm, error));
        EXPECT_EQ(error, dir.str() + "/crafted.ogg" + c.says);
    }
}

// --- packed clips (content/tools/pack_sounds.py) ---

// The fixtures packed by the real tool: tick twice (the two share a header), hum in a pack of
// its own; "pack" names the folder the packs are in.
class PackedClips : public testing::Test {
protected:
    // Copies the fixtures, writes a manifest for them and runs the packing tool on the folder. The
    // arguments after the two folders name the packs: "ticks=tick,tock" gives ticks.pack with both
    // clips and "music=hum" gives music.pack. Tick and tock are byte-for-byte the same file, which
    // is what lets them share a header.
    void SetUp() override {
        dir.write("tick.ogg", file_bytes(kFixtures + "/tick.ogg"));
        dir.write("tock.ogg", file_bytes(kFixtures + "/tick.ogg"));
        dir.write("hum.ogg", file_bytes(kFixtures + "/hum.ogg"));
        dir.write("sounds.json", R"({"clips": {"tick": {"file": "tick.ogg", "seconds": 0.1},
            "tock": {"file": "tock.ogg", "seconds": 0.1}, "hum": {"file": "hum.ogg", "seconds": 2.0}}})");
        const std::string command = "python3 '" ENG_PACK_SOUNDS_TOOL "' '" + dir.str() + "' '" + pack() +
                                    "' ticks=tick,tock music=hum";
        // A failure here ends the setup and the test body does not run, so the tests may rely on
        // the packs being there.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Lies inside the temporary folder and is removed with it.
    std::string pack() const { return dir.str() + "/packed"; }
    TempDir dir;
};

TEST_F(PackedClips, EveryClipDecodesToTheSamplesOfItsOwnFileAndSharedHeadersAreStoredOnce) {
    ClipLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.load_manifest(pack(), error)) << error;
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"hum", "tick", "tock"}));
    EXPECT_FLOAT_EQ(lib.seconds("hum"), 2.0f);
    for (const std::string clip : {"tick", "tock", "hum"}) {
        std::string ogg;
        // What read() returns must be a complete Ogg stream by itself, since it goes straight to
        // the decoder with no file behind it.
        ASSERT_EQ(lib.read(clip, ogg, error), ClipLibrary::Read::ok) << error;
        Pcm packed, own;
        ASSERT_TRUE(decode_ogg_memory(reinterpret_cast<const unsigned char*>(ogg.data()), ogg.size(), clip, packed,
                                      error))
            << clip << ": " << error;
        ASSERT_TRUE(decode_ogg_file(dir.str() + "/" + clip + ".ogg", own, error)) << error;
        EXPECT_EQ(packed.channels, own.channels) << clip;
        EXPECT_EQ(packed.sample_rate, own.sample_rate) << clip;
        // Exact equality, not a tolerance: packing moves compressed bytes around and must not
        // encode the sound again.
        EXPECT_EQ(packed.samples, own.samples) << clip;
    }
    // Two ticks in one pack: one header, so less than the two files.
    const auto tick_file = fs::file_size(dir.str() + "/tick.ogg");
    // Sharing one header must save more than 3000 bytes. Two clips merely placed one after the
    // other would come to about twice the file size and fail here.
    EXPECT_LT(fs::file_size(pack() + "/ticks.pack"), 2 * tick_file - 3000);
}

TEST_F(PackedClips, APackStillOnItsWayIsMissingNotBrokenAndPlaysOnceItArrives) {
    const std::string music = file_bytes(pack() + "/music.pack");
    fs::remove(pack() + "/music.pack");
    ClipLibrary lib;
    std::string error;
    {
        eng::LogCapture log;
        ASSERT_TRUE(lib.load_manifest(pack(), error)) << error;
        const auto errors = log.texts(eng::LogLevel::error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("clip \"hum\": file not found"), std::string::npos) << errors[0];
        EXPECT_FALSE(lib.has("hum")) << "on the desktop a clip must be there: left out";
        EXPECT_TRUE(lib.has("tick"));
    }
    ASSERT_TRUE(lib.load_manifest(pack(), error, ClipLibrary::Files::may_follow)) << error;
    std::string ogg;
    EXPECT_EQ(lib.read("hum", ogg, error), ClipLibrary::Read::missing);
    EXPECT_EQ(lib.read("tick", ogg, error), ClipLibrary::Read::ok) << error;

    // A pack cut short (a broken download) is an error, not "on its way".
    dir.write("packed/music.pack", music.substr(0, music.size() / 2));
    EXPECT_EQ(lib.read("hum", ogg, error), ClipLibrary::Read::failed);
    EXPECT_NE(error.find("runs past the end"), std::string::npos) << error;
    dir.write("packed/music.pack", music);
    EXPECT_EQ(lib.read("hum", ogg, error), ClipLibrary::Read::ok) << error;
}

TEST_F(PackedClips, TheToolRefusesWhatItCannotPackNamingTheClip) {
    struct Case {
        const char* what;
        std::string ogg;       // written as bad.ogg
        const char* expected;  // part of the tool's error line
    };
    const std::string tick = file_bytes(kFixtures + "/tick.ogg");
    std::string bad_crc = tick;
    // Flips one bit inside the first page's packet, which covers bytes 28 to 57. The page's length
    // fields stay intact, so the checksum is what has to notice.
    bad_crc[40] ^= 1;
    // The first 58 bytes are exactly one page with one of the three Vorbis header packets, so
    // "headers_only" is well formed as Ogg yet cannot be packed.
    const Case cases[] = {
        {"not_ogg", "this is not audio", "bad.ogg: byte 0 is not the start of an OGG page"},
        {"cut_short", tick.substr(0, tick.size() - 10), "bad.ogg: the page at byte"},
        {"bad_crc", bad_crc, "fails its CRC"},
        {"headers_only", tick.substr(0, 58), "fewer than three Vorbis header packets"},
    };
    for (const Case& c : cases) {
        TempDir d;
        d.write("bad.ogg", c.ogg);
        d.write("sounds.json", R"({"clips": {"bad": {"file": "bad.ogg", "seconds": 0.1}}})");
        const std::string out = d.str() + "/out.txt";
        // Sends the tool's error output to a file, because std::system returns nothing but a
        // status.
        const std::string command =
            "python3 '" ENG_PACK_SOUNDS_TOOL "' '" + d.str() + "' '" + d.str() + "/packed' 2>'" + out + "'";
        EXPECT_NE(std::system(command.c_str()), 0) << c.what;
        const std::string said = file_bytes(out);
        EXPECT_NE(said.find(c.expected), std::string::npos) << c.what << ": " << said;
        // Exactly one line break means exactly one message; a Python traceback would have many.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
        // The manifest must not exist after a failure, or a later step could take the half-made
        // folder for a finished one.
        EXPECT_FALSE(fs::exists(d.str() + "/packed/sounds.json")) << c.what;
    }
}

// The browser's download: clips encoded again at a lower rate where sox's figures show the same
// sound, at the first rate and quality of the list that does. A soft chord made at 44,100 Hz
// and high quality goes to the first (11,025 Hz); a chord with a whistle at 6 kHz would lose it
// there, so it goes to the second (22,050 Hz); a full-scale square wave, which loses its
// top harmonics and clips at both, is kept as it was, sample for sample.
TEST(SmallerClips, EachClipIsEncodedAgainOnlyWhereItStaysCleanAndKeepsItsLength) {
    TempDir d;
    const std::string make =
        "cd '" + d.str() + "' && sox -n -r 44100 -c 1 -b 16 chord.wav synth 0.5 sine 220 sine 330 remix - gain -12 &&"
        " sox -n -r 44100 -c 1 -b 16 hiss.wav synth 0.5 sine 220 sine 6000 remix 1v0.5,2v0.1 gain -6 &&"
        " sox -n -r 44100 -c 1 -b 16 loud.wav synth 0.5 square 440 gain -0.05 &&"
        " oggenc -Q -q 8 -o chord.ogg chord.wav && oggenc -Q -q 8 -o hiss.ogg hiss.wav &&"
        " oggenc -Q -q 8 -o loud.ogg loud.wav";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    d.write("sounds.json", R"({"clips": {"chord": {"file": "chord.ogg", "seconds": 0.5},
        "hiss": {"file": "hiss.ogg", "seconds": 0.5}, "loud": {"file": "loud.ogg", "seconds": 0.5}}})");
    const std::string out = d.str() + "/said.txt";
    const std::string smaller = " --smaller 11025:3,22050:3 '";
    const std::string command = "python3 '" ENG_PACK_SOUNDS_TOOL "'" + smaller + d.str() + "' '" +
                                d.str() + "/packed' >'" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string said = file_bytes(out);

    struct Case {
        const char* clip;
        int rate;  // the packed clip's
        bool kept;
    };
    const Case cases[] = {
        {"chord", 11025, false},
        {"hiss", 22050, false},
        {"loud", 44100, true},
    };
    ClipLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.load_manifest(d.str() + "/packed", error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        const std::size_t at = said.find(std::string(c.clip) + ": ");
        ASSERT_NE(at, std::string::npos) << said;
        const std::string line = said.substr(at, said.find('\n', at) - at);
        EXPECT_EQ(line.find("kept as it was") != std::string::npos, c.kept) << line;
        std::string ogg;
        ASSERT_EQ(lib.read(c.clip, ogg, error), ClipLibrary::Read::ok) << error;
        Pcm packed, own;
        ASSERT_TRUE(decode_ogg_memory(reinterpret_cast<const unsigned char*>(ogg.data()), ogg.size(), c.clip, packed,
                                      error))
            << error;
        ASSERT_TRUE(decode_ogg_file(d.str() + "/" + c.clip + ".ogg", own, error)) << error;
        EXPECT_EQ(packed.sample_rate, c.rate);
        EXPECT_EQ(packed.channels, own.channels);
        if (c.kept) {
            EXPECT_EQ(packed.samples, own.samples);
        } else {
            EXPECT_LT(ogg.size(), fs::file_size(d.str() + "/" + c.clip + ".ogg"));
            // The same length, to one sample of the new rate.
            const double seconds = double(packed.samples.size()) / packed.channels / packed.sample_rate;
            const double own_seconds = double(own.samples.size()) / own.channels / own.sample_rate;
            EXPECT_NEAR(seconds, own_seconds, 1.0 / packed.sample_rate);
        }
    }

    // The same sources make the same bytes on every build (no random dither or stream serial).
    const std::string again = "python3 '" ENG_PACK_SOUNDS_TOOL "'" + smaller + d.str() + "' '" + d.str() +
                              "/again' >/dev/null";
    ASSERT_EQ(std::system(again.c_str()), 0) << again;
    EXPECT_EQ(file_bytes(d.str() + "/again/sounds.pack"), file_bytes(d.str() + "/packed/sounds.pack"));

    // Without its tools the step says which one to install, and writes nothing.
    const std::string bare = d.str() + "/bare";
    const std::string no_tools = "env PATH='" + d.str() + "' \"$(python3 -c 'import sys; print(sys.executable)')\" '" ENG_PACK_SOUNDS_TOOL
                                 "' --smaller 22050:3 '" + d.str() + "' '" + bare + "' 2>'" + out + "'";
    EXPECT_NE(std::system(no_tools.c_str()), 0);
    EXPECT_NE(file_bytes(out).find("--smaller needs oggdec (apt-get install vorbis-tools)"), std::string::npos)
        << file_bytes(out);
    EXPECT_FALSE(fs::exists(bare));
}

// --- OpenALAudio on OpenAL Soft's null device ---

class OpenALTest : public testing::Test {
protected:
    void SetUp() override {
        // Read once, when the library first starts a device.
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::string error;
        ASSERT_TRUE(lib.load_manifest(kFixtures, error)) << error;
        // A file that exists and can be read but holds JSON: playing it fails in the decoder and
        // not at the lookup.
        lib.add("broken", (fs::path(kFixtures) / "sounds.json").string(), 1.0f);
    }
    // Opens a backend or skips the test where no null device is available.
    std::unique_ptr<OpenALAudio> open(int sources = OpenALAudio::kDefaultSources) {
        // Returns null when no device opens and drops the reason. Tests call it through
        // OPEN_OR_SKIP, which turns the null into a skip.
        auto audio = std::make_unique<OpenALAudio>(sources);
        std::string error;
        if (!audio->open(lib, error)) return nullptr;
        return audio;
    }
    static ALint state(const OpenALAudio& audio, VoiceId id) {
        // Zero is none of OpenAL's source states, so a query that fails, as for a voice without a
        // source, cannot pass for a real answer. The -1 in gain() serves the same purpose, as a
        // gain is never negative.
        ALint s = 0;
        alGetSourcei(audio.source_of(id), AL_SOURCE_STATE, &s);
        return s;
    }
    static float gain(const OpenALAudio& audio, VoiceId id) {
        float g = -1;
        alGetSourcef(audio.source_of(id), AL_GAIN, &g);
        return g;
    }
    // A member of the fixture, so it outlives the backend that each test holds in a local
    // variable. That backend also sees clips added after open(), which one test depends on.
    ClipLibrary lib;
};

// Has to be a macro: GTEST_SKIP returns from the function it stands in, and in a helper it would
// leave the helper while the test ran on with a null pointer. The variable is declared in the
// test's own scope.
#define OPEN_OR_SKIP(var, ...)                                               \
    auto var = open(__VA_ARGS__);                                            \
    if (!var) GTEST_SKIP() << "OpenAL Soft's null device did not open here"

TEST_F(OpenALTest, PlaysRealClipsAndStops) {
    OPEN_OR_SKIP(audio);
    EXPECT_TRUE(audio->available());
    EXPECT_EQ(audio->source_count(), OpenALAudio::kDefaultSources);

    const VoiceId hum = audio->play("hum", false, 0.5f);
    // Looped, because at 0.1 s the clip could otherwise end while the checks are still running.
    const VoiceId tick = audio->play("tick", true, 1.0f);
    ASSERT_NE(hum, 0u) << audio->last_error();
    ASSERT_NE(tick, 0u) << audio->last_error();
    EXPECT_EQ(state(*audio, hum), AL_PLAYING);
    EXPECT_EQ(state(*audio, tick), AL_PLAYING);
    EXPECT_FLOAT_EQ(gain(*audio, hum), 0.5f);
    audio->set_volume(hum, 0.2f);
    EXPECT_FLOAT_EQ(gain(*audio, hum), 0.2f);
    EXPECT_TRUE(audio->playing(hum));

    // The source must be noted before the stop, since source_of() gives 0 for the id afterwards.
    // With it the test can ask OpenAL itself whether the sound has really ceased.
    const ALuint source = audio->source_of(hum);
    audio->stop(hum);
    EXPECT_FALSE(audio->playing(hum));
    EXPECT_EQ(audio->source_of(hum), 0u);
    ALint s = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &s);
    EXPECT_NE(s, AL_PLAYING);
    EXPECT_TRUE(audio->playing(tick));
    EXPECT_EQ(audio->busy_count(), 1);
}

TEST_F(OpenALTest, FinishedVoiceIsReclaimedByUpdate) {
    OPEN_OR_SKIP(audio);
    const VoiceId tick = audio->play("tick", false, 1.0f);
    ASSERT_NE(tick, 0u) << audio->last_error();
    // The null device mixes in real time; 0.1 s of sound ends well within the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // No update() is called in this loop: playing() has to notice the end by asking the source.
    // The deadline keeps a device that never advances from hanging the test.
    while (audio->playing(tick) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(audio->playing(tick));
    // The end of the sound does not free the source; the voice stays on the books until the next
    // update() collects it.
    EXPECT_EQ(audio->busy_count(), 1);
    audio->update(0.016f);
    EXPECT_EQ(audio->busy_count(), 0);
}

TEST_F(OpenALTest, StaleIdNeverControlsTheReusedSource) {
    // With a single source the second play has no choice but to reuse the first one's, which makes
    // the clash between old and new id certain.
    OPEN_OR_SKIP(audio, 1);
    ASSERT_EQ(audio->source_count(), 1);
    const VoiceId old_id = audio->play("hum", true, 1.0f);
    const ALuint source = audio->source_of(old_id);
    audio->stop(old_id);
    const VoiceId new_id = audio->play("hum", true, 1.0f);
    ASSERT_NE(new_id, 0u);
    EXPECT_NE(new_id, old_id);
    EXPECT_EQ(audio->source_of(new_id), source);

    EXPECT_FALSE(audio->playing(old_id));
    // Volume 0 and a stop are sent to the dead id. If either got through, the new voice would be
    // muted or stopped in the checks that follow.
    audio->set_volume(old_id, 0.0f);
    audio->stop(old_id);
    EXPECT_TRUE(audio->playing(new_id));
    EXPECT_EQ(state(*audio, new_id), AL_PLAYING);
    EXPECT_FLOAT_EQ(gain(*audio, new_id), 1.0f);
    // Ids made up from nothing are ignored too.
    for (VoiceId junk : {VoiceId{0}, VoiceId{1}, VoiceId{0xffffffffu}, new_id + 1}) {
        EXPECT_FALSE(audio->playing(junk));
        audio->stop(junk);
    }
    EXPECT_TRUE(audio->playing(new_id));
}

TEST_F(OpenALTest, FullPoolStealsTheOldestOneShotNeverALoop) {
    // Three sources are filled by the loop, "first" and "second". The third one-shot then takes
    // the source of "first", the oldest, and the fourth that of "second". The music is older than
    // both and must survive, as age counts among one-shots alone.
    OPEN_OR_SKIP(audio, 3);
    const VoiceId music = audio->play("hum", true, 1.0f);
    const VoiceId first = audio->play("hum", false, 1.0f);
    const VoiceId second = audio->play("hum", false, 1.0f);
    const VoiceId third = audio->play("tick", false, 1.0f);
    ASSERT_NE(third, 0u) << audio->last_error();
    EXPECT_FALSE(audio->playing(first));
    EXPECT_TRUE(audio->playing(music));
    EXPECT_TRUE(audio->playing(second));
    EXPECT_TRUE(audio->playing(third));
    EXPECT_EQ(state(*audio, third), AL_PLAYING);

    const VoiceId fourth = audio->play("hum", false, 1.0f);
    EXPECT_FALSE(audio->playing(second));
    EXPECT_TRUE(audio->playing(fourth));
    EXPECT_TRUE(audio->playing(music));

    // With only loops left nothing is cut off and the new clip does not play.
    audio->stop(third);
    audio->stop(fourth);
    // Two stopped voices leave two free sources, and these loops take them. Together with the
    // music all three sources now loop, so the next play has nothing it may cut off and must
    // return 0 with a reason.
    EXPECT_NE(audio->play("hum", true, 1.0f), 0u);
    EXPECT_NE(audio->play("hum", true, 1.0f), 0u);
    EXPECT_EQ(audio->play("tick", false, 1.0f), 0u);
    EXPECT_NE(audio->last_error().find("loop"), std::string::npos);
    EXPECT_TRUE(audio->playing(music));
}

TEST_F(OpenALTest, PauseAllHoldsEveryVoiceIncludingOnesStartedWhilePaused) {
    OPEN_OR_SKIP(audio);
    const VoiceId a = audio->play("hum", true, 1.0f);
    const VoiceId b = audio->play("hum", false, 1.0f);
    audio->pause_all(true);
    EXPECT_EQ(state(*audio, a), AL_PAUSED);
    EXPECT_EQ(state(*audio, b), AL_PAUSED);
    const VoiceId c = audio->play("tick", false, 1.0f);
    ASSERT_NE(c, 0u);
    // Only the absence of sound is required: whether the source waits as paused or has never been
    // started is left to the backend.
    EXPECT_NE(state(*audio, c), AL_PLAYING);
    // A paused source is not playing, yet it is not finished either. An update that took every
    // silent source for a finished one would collect all three voices here.
    audio->update(0.5f);
    EXPECT_TRUE(audio->playing(a));
    EXPECT_TRUE(audio->playing(b));
    EXPECT_TRUE(audio->playing(c));

    audio->pause_all(false);
    EXPECT_EQ(state(*audio, a), AL_PLAYING);
    EXPECT_EQ(state(*audio, b), AL_PLAYING);
    // The voice begun during the pause must start together with the two that were resumed, without
    // a second play().
    EXPECT_EQ(state(*audio, c), AL_PLAYING);
}

TEST_F(OpenALTest, UnknownOrUndecodableClipPlaysNothing) {
    OPEN_OR_SKIP(audio);
    EXPECT_EQ(audio->play("random99", false, 1.0f), 0u);
    EXPECT_EQ(audio->play("broken", false, 1.0f), 0u);
    EXPECT_NE(audio->last_error().find(lib.path("broken")), std::string::npos)
        << audio->last_error();
    // The second attempt takes a different path if the failure was remembered, and it must still
    // return 0 and hold no source.
    EXPECT_EQ(audio->play("broken", false, 1.0f), 0u);
    EXPECT_EQ(audio->busy_count(), 0);
    // The failed attempts must not have used up or blocked a source for good clips.
    EXPECT_NE(audio->play("tick", false, 1.0f), 0u);
}

// A clip that cannot play is said once, in one line naming it and its file; the rest play on.
TEST_F(OpenALTest, each_clip_that_cannot_play_is_said_once_and_the_others_play_on) {
    OPEN_OR_SKIP(audio);
    TempDir dir;
    std::ifstream in(kFixtures + "/hum.ogg", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string lying = whole;  // its comment header's vendor length runs past the packet
    lying[107] = '\x7f';
    fix_page_crc(lying, 58);
    const std::pair<const char*, std::string> broken[] = {{"cut", whole.substr(0, 300)},
                                                          {"text", "not a sound"},
                                                          {"zeros", std::string(2000, '\0')},
                                                          {"emptied", ""},
                                                          {"lying", lying}};
    for (const auto& [name, bytes] : broken) {
        dir.write(std::string(name) + ".ogg", bytes);
        lib.add(name, dir.str() + "/" + name + ".ogg", 1.0f);
    }
    eng::LogCapture log;
    for (int round = 0; round < 3; ++round)
        for (const auto& [name, bytes] : broken) EXPECT_EQ(audio->play(name, false, 1.0f), 0u) << name;
    const std::vector<std::string> said = log.texts(eng::LogLevel::error);
    ASSERT_EQ(said.size(), std::size(broken));
    for (std::size_t i = 0; i < said.size(); ++i) {
        const std::string name = broken[i].first;
        EXPECT_EQ(said[i].rfind("sound \"" + name + "\": " + dir.str() + "/" + name + ".ogg: ", 0), 0u) << said[i];
        EXPECT_NE(said[i].find("; it is left out"), std::string::npos) << said[i];
    }
    EXPECT_NE(audio->play("tick", false, 1.0f), 0u);
    EXPECT_NE(audio->play("hum", true, 1.0f), 0u);
}

// Decoded ahead: a first play in the game neither decodes nor allocates; a clip that does
// not decode still says so on its first play, once.
TEST_F(OpenALTest, clips_decoded_ahead_play_first_without_allocating) {
    OPEN_OR_SKIP(audio);
    audio->finish_decoding_ahead();
    for (const char* clip : {"hum", "tick"}) {
        test_support::HeapCount heap;
        EXPECT_NE(audio->play(clip, false, 1.0f), 0u) << clip << ": " << audio->last_error();
        EXPECT_EQ(heap.allocations(), 0) << clip;
    }
    eng::LogCapture log;
    EXPECT_EQ(audio->play("broken", false, 1.0f), 0u);
    EXPECT_EQ(audio->play("broken", false, 1.0f), 0u);
    EXPECT_EQ(log.texts(eng::LogLevel::error).size(), 1u);
}

TEST_F(OpenALTest, AClipWhoseFileIsStillOnItsWayPlaysOnceItArrives) {
    TempDir dir;
    // The clip is known to the library before its file exists, as with a manifest whose sounds are
    // still downloading.
    lib.add("later", dir.str() + "/later.ogg", 0.1f);
    OPEN_OR_SKIP(audio);
    EXPECT_EQ(audio->play("later", false, 1.0f), 0u);
    EXPECT_NE(audio->last_error().find("not downloaded yet"), std::string::npos) << audio->last_error();
    // The file appears at the path that failed a moment ago. A missing file must therefore not be
    // marked as left out the way an undecodable one is, or this second play would stay silent.
    dir.write("later.ogg", file_bytes(kFixtures + "/tick.ogg"));
    EXPECT_NE(audio->play("later", false, 1.0f), 0u) << audio->last_error();
}

// A file that arrives after the device opened (the browser's way) is made ready when a scene
// loads, so the clip's first play allocates nothing; one still on its way waits for a later load.
TEST_F(OpenALTest, clips_arrived_since_the_start_are_ready_after_a_load) {
    TempDir dir;
    lib.add("later", dir.str() + "/later.ogg", 0.1f);
    lib.add("later_still", dir.str() + "/later_still.ogg", 0.1f);
    OPEN_OR_SKIP(audio);
    audio->finish_decoding_ahead();
    dir.write("later.ogg", file_bytes(kFixtures + "/tick.ogg"));
    audio->prepare_arrived_clips();
    {
        test_support::HeapCount heap;
        EXPECT_NE(audio->play("later", false, 1.0f), 0u) << audio->last_error();
        EXPECT_EQ(heap.allocations(), 0);
    }
    EXPECT_EQ(audio->play("later_still", false, 1.0f), 0u);
    dir.write("later_still.ogg", file_bytes(kFixtures + "/tick.ogg"));
    audio->prepare_arrived_clips();
    test_support::HeapCount heap;
    EXPECT_NE(audio->play("later_still", false, 1.0f), 0u) << audio->last_error();
    EXPECT_EQ(heap.allocations(), 0);
}

// Where no thread decodes ahead (the browser), clips whose files arrive while a scene plays
// are readied between frames, one a call; until then, the look for the file and a play that
// finds it not there allocate nothing, in any frame.
TEST_F(OpenALTest, clips_arriving_in_play_are_readied_between_frames_and_waiting_allocates_nothing) {
    TempDir dir;
    lib.add("later", dir.str() + "/later.ogg", 0.1f);
    lib.add("later_too", dir.str() + "/later.ogg", 0.1f);  // two clips of one file, as in a pack
    lib.add("later_still", dir.str() + "/later_still.ogg", 0.1f);
    OPEN_OR_SKIP(audio);
    audio->finish_decoding_ahead();
    {
        const eng::LogCapture log;
        for (int clip = 0; clip < 3; ++clip) audio->prepare_one_arrived_clip();  // hum, tick and broken are here
        EXPECT_EQ(log.texts(eng::LogLevel::error).size(), 1u);  // broken, said once
    }
    {
        test_support::HeapCount heap;
        for (int frame = 0; frame < 3; ++frame) {
            audio->prepare_one_arrived_clip();
            EXPECT_EQ(audio->play("later", false, 1.0f), 0u);
        }
        EXPECT_EQ(heap.allocations(), 0);
    }
    EXPECT_NE(audio->last_error().find("not downloaded yet"), std::string::npos) << audio->last_error();

    dir.write("later.ogg", file_bytes(kFixtures + "/tick.ogg"));
    audio->prepare_one_arrived_clip();
    audio->prepare_one_arrived_clip();
    test_support::HeapCount heap;
    audio->prepare_one_arrived_clip();  // nothing left that has arrived
    EXPECT_NE(audio->play("later", false, 1.0f), 0u) << audio->last_error();
    EXPECT_NE(audio->play("later_too", false, 1.0f), 0u) << audio->last_error();
    EXPECT_EQ(audio->play("later_still", false, 1.0f), 0u);
    EXPECT_EQ(heap.allocations(), 0);
}

TEST(OpenALAudioNoDevice, OpenFailsWithAReasonAndPlaysNothing) {
    // OpenAL Soft picks its drivers once per process: run in a fresh one with none usable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 requires that open() failed with a reason, that
    // the backend calls itself unavailable and that play() gave 0. pause_all() and update() are
    // called for their own sake, since a backend that never opened must survive them. The pattern
    // is matched against the child's error output.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no_such_driver", 1);
            ClipLibrary lib;
            lib.add("tick", kFixtures + "/tick.ogg", 0.1f);
            OpenALAudio audio;
            std::string error;
            const bool opened = audio.open(lib, error);
            std::cerr << "opened=" << opened << " error=" << error << '\n';
            const bool quiet = !audio.available() && audio.play("tick", false, 1) == 0;
            audio.pause_all(true);
            audio.update(0.1f);
            std::exit(!opened && quiet && !error.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "opened=0 error=no audio device");
}

// --- Mixer ---

// A device of few sources that cuts off its oldest voice for a new one, as OpenAL does when
// every source is busy; ids are never reused.
class FewSources : public AudioBackend {
public:
    static constexpr int kSources = 4;
    bool available() const override { return true; }
    VoiceId play(const std::string&, bool, float volume) override {
        Source* s = &sources_[0];
        for (Source& c : sources_)
            if (c.id == 0 || c.id < s->id) s = &c;
        *s = {++last_id_, volume};
        return s->id;
    }
    void stop(VoiceId id) override {
        if (Source* s = find(id)) s->id = 0;
    }
    bool playing(VoiceId id) const override { return const_cast<FewSources*>(this)->find(id) != nullptr; }
    void set_volume(VoiceId id, float volume) override {
        if (Source* s = find(id)) s->volume = volume;
    }
    void pause_all(bool) override {}
    void update(float) override {}
    float volume(VoiceId id) { return find(id) ? find(id)->volume : -1; }

private:
    struct Source {
        VoiceId id = 0;
        float volume = 0;
    };
    Source* find(VoiceId id) {
        for (Source& s : sources_)
            if (id != 0 && s.id == id) return &s;
        return nullptr;
    }
    Source sources_[kSources];
    VoiceId last_id_ = 0;
};

// Many more one-shots than the device has sources, all in one frame (no update between): the
// mixer allocates nothing, from its very first play, and still knows every voice that plays.
TEST(Mixer, plays_allocate_nothing_even_past_its_room_within_one_frame) {
    FewSources device;
    Mixer mixer(device);
    std::vector<VoiceId> ids;
    ids.reserve(3 * Mixer::kVoiceRoom);
    {
        test_support::HeapCount heap;
        for (std::size_t i = 0; i < 3 * Mixer::kVoiceRoom; ++i) ids.push_back(mixer.play("pop", false, 0.5f));
        EXPECT_EQ(heap.allocations(), 0);
    }
    // The last few are the ones the device still plays; switching sounds off stops them all.
    for (std::size_t i = ids.size() - FewSources::kSources; i < ids.size(); ++i) ASSERT_TRUE(mixer.playing(ids[i]));
    mixer.set_switches({.music = true, .sounds = false, .voice = true});
    for (VoiceId id : ids) EXPECT_FALSE(mixer.playing(id));
}

// A clip's player may say its kind: the speaker's words are voice without being named one.
TEST(Mixer, a_kind_given_with_the_play_decides_as_a_named_one_does) {
    FewSources device;
    Mixer mixer(device);
    mixer.set_switches({.music = true, .sounds = true, .voice = false});
    EXPECT_EQ(mixer.play("say_red", false, 1, SoundKind::voice), 0u) << "voice off: a word never starts";
    EXPECT_NE(mixer.play("say_red", false, 1), 0u) << "unnamed, the same clip is a plain sound";
    mixer.set_switches({});
    const VoiceId word = mixer.play("say_red", false, 0.7f, SoundKind::voice);
    const VoiceId tune = mixer.play("bg_sound", true, 0.6f, SoundKind::music);
    ASSERT_TRUE(mixer.playing(word));
    mixer.set_switches({.music = false, .sounds = true, .voice = false});
    EXPECT_FALSE(mixer.playing(word)) << "voice off stops the word as it is said";
    EXPECT_FLOAT_EQ(device.volume(tune), 0) << "music off: the tune plays on silent";
    mixer.set_switches({});
    EXPECT_FLOAT_EQ(device.volume(tune), 0.6f);
}

}  // namespace
