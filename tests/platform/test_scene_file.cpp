#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/audio/audio.h"
#include "platform/headless/driver.h"
#include "platform/core/scene_file.h"

namespace {

// Has one number field, one object reference and one callable method, which lets the tests reach
// each of those loader paths with a single behaviour.
class Marker : public eng::Behaviour {
public:
    float speed = 0;
    eng::ObjectRef other;
    std::span<const eng::Method> methods() const override {
        // Static because the returned span only points at the table, which must outlive the call.
        static const eng::Method t[] = {eng::method<&Marker::go>("go")};
        return t;
    }
    // Empty on purpose of the lookup alone: a button's method name has to be found in the target's
    // table, and "go" is the name the scenes use.
    void go() {}
};

// Writes into a text element it is given, and looks up "lamp" by name.
class Labeller : public eng::Behaviour {
public:
    eng::ObjectRef label;
};

// Takes the parts a scene lists, in order, and finds each with its slot ("bolt", "bolta").
class Fitter : public eng::Behaviour {
public:
    std::vector<std::string> parts;
};

const eng::Registry& registry() {
    static const eng::Registry r = [] {
        eng::Registry made;
        made.add<Fitter>("Fitter", {eng::object_names<&Fitter::parts>("parts", {"", "a"})}, {"lamp"})
            .own_name_endings = {"", "_shadow"};
        made.add<Marker>("Marker", {eng::field<&Marker::speed>("speed"), eng::field<&Marker::other>("other")});
        made.add<Labeller>("Labeller", {eng::field<&Labeller::label>("label").needing(eng::needs_text)}, {"lamp"});
        made.text_by_id = [](std::string_view id) -> const char* { return id == "hello" ? "Hallo, Welt" : nullptr; };
        return made;
    }();
    return r;
}

eng::DriverOptions options() {
    eng::DriverOptions o;
    o.registry = &registry();
    // The macro must expand to a string literal, since it is joined to the next one at compile
    // time.
    o.content_dir = TOYTRAIN_TEST_DIR "/fixtures/content";
    return o;
}

TEST(SceneFile, good_file_builds_objects_with_components_and_resolved_fields) {
    eng::HeadlessDriver d(options());
    std::string error;
    ASSERT_TRUE(d.load_text(R"({"objects": [
        {"name": "root", "position": [1, 2, 3], "rotation": 30, "scale": 2},
        {"name": "kid", "parent": "root", "tag": "items",
         "sprite": {"atlas": "fixture", "frame": "slot", "order": 7, "tint": [1, 0, 0, 0.5]},
         "collider": "sprite", "audio": {"clip": "cheer"},
         "behaviours": [{"type": "Marker", "speed": 2.5, "other": "root"}]},
        {"name": "btn", "sprite": {"atlas": "fixture", "frame": "part"}, "collider": {"size": [1, 1]},
         "button": {"target": "kid", "method": "go"}}
    ]})", &error)) << error;
    eng::Object* kid = d.world().find("kid");
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(kid->parent(), d.world().find("root"));
    EXPECT_EQ(kid->tag, "items");
    EXPECT_EQ(kid->sprite()->frame_name(), "slot");
    EXPECT_EQ(kid->sprite()->order, 7);
    EXPECT_FLOAT_EQ(kid->collider()->size.x, 1.0f);  // 32 px at 32 px per unit
    // Returns null when the object has no such behaviour, hence the assert before its fields are
    // read.
    Marker* m = kid->get<Marker>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    // The JSON holds only the name "root"; after loading, the reference must point at the very
    // object the world finds under that name.
    EXPECT_EQ(m->other.object, d.world().find("root"));
}

TEST(SceneFile, a_text_named_by_id_takes_the_words_the_game_gives_it_with_its_box) {
    eng::HeadlessDriver d(options());
    std::string error;
    ASSERT_TRUE(d.load_text(R"({"objects": [
        {"name": "note", "text": {"id": "hello", "height": 0.3, "box": [4, 1.5]}},
        {"name": "plain", "text": {"value": "as written"}}
    ]})", &error)) << error;
    const eng::Text* note = d.world().find("note")->text();
    EXPECT_EQ(note->value, "Hallo, Welt");
    EXPECT_FLOAT_EQ(note->box.x, 4);
    EXPECT_FLOAT_EQ(note->box.y, 1.5f);
    EXPECT_EQ(d.world().find("plain")->text()->value, "as written");
    EXPECT_FLOAT_EQ(d.world().find("plain")->text()->box.x, 0) << "no box: no limit";
}

TEST(SceneFile, bad_files_name_the_file_the_object_and_the_field_and_leave_nothing_behind) {
    struct Case {
        const char* json;
        const char* message_part;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "a", "sprite": {"atlas": "fixture", "frame": "nope"}}]})",
         R"(object "a": sprite.frame: unknown frame "nope")"},
        {R"({"objects": [{"name": "a", "sprite": {"atlas": "missing", "frame": "x"}}]})", R"(object "a": sprite.atlas)"},
        {R"({"objects": [{"name": "a", "parent": "ghost"}]})", R"(object "a": parent: no object "ghost")"},
        {R"({"objects": [{"name": "a", "behaviours": [{"type": "Marker", "other": "ghost"}]}]})",
         R"(object "a": Marker.other: refers to a missing object "ghost")"},
        {R"({"objects": [{"name": "a", "behaviours": [{"type": "Nope"}]}]})", R"(unknown behaviour "Nope")"},
        {R"({"objects": [{"name": "a", "behaviours": [{"type": "Marker", "sped": 1}]}]})",
         R"(object "a": Marker.sped: unknown field)"},
        {R"({"objects": [{"name": "a", "behaviours": [{"type": "Marker", "speed": "fast"}]}]})",
         R"(object "a": Marker.speed: expected a number)"},
        {R"({"objects": [{"name": "a", "colour": 1}]})", R"(object "a": colour: unknown field)"},
        {R"({"objects": [{"name": "a", "text": {"id": "goodbye"}}]})",
         R"(object "a": text.id: "goodbye" is no text the game has)"},
        {R"({"objects": [{"name": "a", "text": {"id": "hello", "value": "hi"}}]})",
         R"(object "a": text: a value or an id, not both)"},
        {R"({"objects": [{"name": "a", "text": {"id": 7}}]})", R"(object "a": text.id: )"},
        {R"({"objects": [{"name": "a", "text": {"value": "x", "box": [-1, 2]}}]})",
         R"(object "a": text.box: a width and a height, neither below 0)"},
        {R"({"objects": [{"name": "a", "audio": {"clip": "nope"}}]})", R"(object "a": audio.clip: unknown sound "nope")"},
        {R"({"objects": [{"name": "b", "collider": {"size": [1, 1]}, "button": {"target": "b", "method": "go"}}]})",
         R"(object "b": button.method: "b" has no method "go")"},
        {R"({"objects": [{"name": "a"}, {"position": [0, 0]}]})", R"(name: missing)"},
        {R"({"objects": [{"name": "a",)", "broken JSON"},
        {R"({"frames_by_code": ["fixture/nope"], "objects": [{"name": "a"}]})",
         R"(frames_by_code: unknown frame "nope" in atlas "fixture")"},
        {R"({"frames_by_survivors": "fixture/slot", "objects": [{"name": "a"}]})",
         R"(frames_by_survivors: expected a list of "atlas/frame")"},
        {R"({"frames_first": ["fixture/nope"], "objects": [{"name": "a"}]})",
         R"(frames_first: unknown frame "nope" in atlas "fixture")"},
        {R"({"frames_in_passing": [["fixture/nope"]], "objects": [{"name": "a"}]})",
         R"(frames_in_passing: unknown frame "nope" in atlas "fixture")"},
        {R"({"frames_in_passing": ["fixture/slot"], "objects": [{"name": "a"}]})",
         R"(frames_in_passing: expected lists of "atlas/frame")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        eng::HeadlessDriver d(options());
        std::string error;
        EXPECT_FALSE(d.load_text(c.json, &error));
        EXPECT_EQ(error.rfind("fixture: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message_part), std::string::npos) << error;
        d.step();
        EXPECT_EQ(d.world().find("a"), nullptr) << "a failed load leaves no objects";
    }
}

TEST(SceneFile, a_behaviour_may_look_up_its_uses_its_listed_names_with_their_endings_and_its_own_name) {
    eng::HeadlessDriver d(options());
    std::string error;
    ASSERT_TRUE(d.load_text(R"({"objects": [
        {"name": "lamp"}, {"name": "bolt"}, {"name": "bolta"}, {"name": "nut"}, {"name": "nuta"},
        {"name": "fitter", "behaviours": [{"type": "Fitter", "parts": ["bolt", "nut"]}]}
    ]})", &error)) << error;
    const eng::Behaviour& fitter = *d.world().find("fitter")->get<Fitter>();
    const eng::BehaviourType& type = *registry().find("Fitter");
    const std::pair<const char*, bool> cases[] = {
        {"lamp", true},   {"bolt", true},   {"bolta", true},   {"nuta", true},     {"fitter", true},
        {"fitter_shadow", true},            {"boltb", false},  {"bol", false},     {"abolt", false},
        {"nutaa", false}, {"fittera", false}, {"lampa", false}, {"", false},
    };
    for (auto [name, may] : cases) EXPECT_EQ(type.may_look_up(fitter, name), may) << name;
}

// Puts depth empty lists inside each other as the tag: nested(2) gives "tag": [[]]. The objects
// list and the braces around it add further levels.
std::string nested(int depth) {
    return R"({"objects": [{"name": "a", "tag": )" + std::string(depth, '[') + std::string(depth, ']') + "}]}";
}

std::string repeated(const std::string& part, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += part;
    return out;
}

// Joins count equal objects with commas, none before the first: objects(2) holds two entries. The
// table asks for 10001, one more than the limit.
std::string objects(int count) {
    std::string out = R"({"objects": [)";
    for (int i = 0; i < count; ++i) out += std::string(i ? "," : "") + R"({"name": "o"})";
    return out + "]}";
}

// What a careless author or a hostile file brings: each ends in one error line naming the
// field, with nothing left behind and nothing thrown past the loader.
TEST(SceneFile, hostile_files_end_in_one_error_line_naming_the_field) {
    struct Case {
        std::string json;
        const char* message_part;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "a", "position": [1e400, 0]}]})", "broken JSON: [json.exception.out_of_range.406] number overflow"},
        {R"({"objects": [{"name": "a", "rotation": -1e400}]})", "number overflow"},
        {nested(300000), "nested deeper than 32 levels"},
        {nested(33), "nested deeper than 32 levels"},
        {R"({"objects": [{"name": "a", "position": [1e39, 0]}]})", R"(object "a": position: expected a number from -1000000 to 1000000)"},
        {R"({"objects": [{"name": "a", "behaviours": [{"type": "Marker", "other": "a", "speed": 1e300}]}]})",
         "Marker.speed: expected a number from"},
        {R"({"objects": [{"name": "a", "sprite": {"atlas": "fixture", "frame": "part", "order": 4294967296}}]})",
         "sprite.order: expected an integer from -1000000 to 1000000"},
        {R"({"objects": [{"name": "a", "sprite": {"atlas": "fixture", "frame": "part", "order": -2147483649}}]})",
         "sprite.order: expected an integer"},
        {R"({"objects": [{"name": "a", "sprite": {"atlas": "fixture", "frame": "part"},
            "animator": {"clips": [{"name": "run", "frames": ["part", "slot"], "fps": 1000000}]}}]})",
         "animator.clips.fps: must be above 0 and at most 240"},
        {R"({"objects": [{"name": "a", "particles": {"atlas": "fixture", "frame": "part", "rate": 5000}}]})",
         "particles.rate: must be 0 to 1000"},
        {R"({"objects": [{"name": "a", "particles": {"atlas": "fixture", "frame": "part", "burst": 1000000}}]})",
         "particles.burst: must be 0 to 2000"},
        {objects(10001), "objects: more than 10000 objects"},
        {R"({"objects": [)" + repeated("{},", 1000000) + "{}]}", "objects: more than 10000 objects"},
        {R"({"objects": [{"name": "t", "text": {"value": ")" + std::string(3000000, 'A') + R"("}}]})",
         "a text of 3000000 bytes, more than 4096"},
        {R"({"objects": [{"name": "t", "text": {"value": ")" + std::string(4097, 'A') + R"("}}]})",
         "a text of 4097 bytes, more than 4096"},
        {R"({"objects": [{")" + std::string(5000, 'k') + R"(": 1}]})", "a text of 5000 bytes, more than 4096"},
        {R"({"objects": [{"name": "a", "behaviours": [{"type": "Marker", "speed": 1}]}]})", R"(object "a": Marker.other: missing)"},
        {R"({"objects": [{"name": "lamp"}, {"name": "a", "behaviours": [{"type": "Labeller", "label": "lamp"}]}]})",
         R"(object "a": Labeller.label: "lamp" has no text)"},
        {R"({"objects": [{"name": "t", "text": {"value": "hi"}}, {"name": "a", "behaviours": [{"type": "Labeller", "label": "t"}]}]})",
         R"(object "a": behaviours: Labeller looks up "lamp", which the scene does not hold)"},
        {R"({"objects": [{"name": "a", "animator": {"clips": []}}]})", R"(object "a": animator: needs a sprite)"},
        {"\xff\xfe{", "broken JSON"},
        {"", "broken JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 160));
        eng::HeadlessDriver d(options());
        std::string error;
        EXPECT_FALSE(d.load_text(c.json, &error));
        EXPECT_EQ(error.rfind("fixture: ", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        EXPECT_NE(error.find(c.message_part), std::string::npos) << error;
        d.step();
        EXPECT_TRUE(d.world().objects().empty()) << "a failed load leaves no objects";
    }
}

// The limits stop the parse, not the build after it: the last value within each still loads
// (or fails on what it means), the first beyond fails on the limit.
TEST(SceneFile, each_limit_lets_the_last_value_within_it_through) {
    struct Case {
        std::string json;
        bool loads;
        const char* message_part;
    };
    const Case cases[] = {
        {objects(10000), true, ""},
        {R"({"objects": [{"name": "t", "text": {"value": ")" + std::string(4096, 'A') + R"("}}]})", true, ""},
        // 3 levels before the tag (the file, its list, the object): 29 more make 32.
        {nested(29), false, "tag: expected"},
        {nested(30), false, "nested deeper than 32 levels"},
        // Only the list of objects counts its elements: a long list elsewhere is no object.
        {R"({"objects": [{"name": "a", "tag": "x"}], "other": [)" + repeated("{},", 10001) + "{}]}", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 120));
        eng::HeadlessDriver d(options());
        std::string error;
        EXPECT_EQ(d.load_text(c.json, &error), c.loads) << error;
        EXPECT_NE(error.find(c.message_part), std::string::npos) << error;
    }
}

// Files in the way of the loader: too big, or not a file at all (a FIFO would block it).
TEST(SceneFile, files_that_are_too_big_or_not_files_are_refused_without_waiting) {
    // A folder of this run's own: test runs of other checkouts may share the machine's /tmp.
    const std::string dir = testing::TempDir() + "toytrain_scene_files_" + std::to_string(::getpid());
    // Process ids are reused, so a folder from an earlier run that stopped halfway may still be
    // here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string big = dir + "/big.json", fifo = dir + "/fifo.json";
    // 5 << 20 is 5242880 spaces, over the limit of 4194304 (4 << 20). The stream is a temporary
    // that closes at the end of this statement, so the whole file is on disk before the loader
    // opens it.
    std::ofstream(big) << R"({"objects": [)" << std::string(5 << 20, ' ') << "]}";
    std::filesystem::remove(fifo);
    // Nothing ever writes to this FIFO, so a loader that simply opened it for reading would hang
    // the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, const char*> cases[] = {
        {big, "larger than 4194304 bytes"}, {fifo, "not a regular file"}, {dir, "not a regular file"}};
    for (auto& [path, message] : cases) {
        eng::HeadlessDriver d(options());
        std::string error;
        EXPECT_FALSE(d.load_file(path, &error));
        // The error must open with the path exactly as it was passed in, for the folder as well as
        // for the two entries inside it.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST(SceneFile, missing_file_is_an_error_naming_it) {
    eng::HeadlessDriver d(options());
    std::string error;
    // The folder is missing as well as the file, so the load cannot find anything to open.
    EXPECT_FALSE(d.load_file("/nonexistent/7.json", &error));
    EXPECT_NE(error.find("/nonexistent/7.json"), std::string::npos);
}

}  // namespace
