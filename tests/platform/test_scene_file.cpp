#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/headless/driver.h"
#include "platform/core/scene_file.h"

namespace {

class Marker : public eng::Behaviour {
public:
    float speed = 0;
    eng::ObjectRef other;
    std::span<const eng::Method> methods() const override {
        static const eng::Method t[] = {eng::method<&Marker::go>("go")};
        return t;
    }
    void go() {}
};

const eng::Registry& registry() {
    static const eng::Registry r = [] {
        eng::Registry made;
        made.add<Marker>("Marker", {eng::field<&Marker::speed>("speed"), eng::field<&Marker::other>("other")});
        return made;
    }();
    return r;
}

eng::DriverOptions options() {
    eng::DriverOptions o;
    o.registry = &registry();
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
    Marker* m = kid->get<Marker>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    EXPECT_EQ(m->other.object, d.world().find("root"));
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
         R"(object "a": behaviours: refers to a missing object "ghost")"},
        {R"({"objects": [{"name": "a", "behaviours": [{"type": "Nope"}]}]})", R"(unknown behaviour "Nope")"},
        {R"({"objects": [{"name": "a", "behaviours": [{"type": "Marker", "sped": 1}]}]})",
         R"(object "a": Marker.sped: unknown field)"},
        {R"({"objects": [{"name": "a", "behaviours": [{"type": "Marker", "speed": "fast"}]}]})",
         R"(object "a": Marker.speed: expected a number)"},
        {R"({"objects": [{"name": "a", "colour": 1}]})", R"(object "a": colour: unknown field)"},
        {R"({"objects": [{"name": "a", "audio": {"clip": "nope"}}]})", R"(object "a": audio.clip: unknown sound "nope")"},
        {R"({"objects": [{"name": "b", "collider": {"size": [1, 1]}, "button": {"target": "b", "method": "go"}}]})",
         R"(object "b": button.method: "b" has no method "go")"},
        {R"({"objects": [{"name": "a"}, {"position": [0, 0]}]})", R"(name: missing)"},
        {R"({"objects": [{"name": "a",)", "broken JSON"},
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

TEST(SceneFile, missing_file_is_an_error_naming_it) {
    eng::HeadlessDriver d(options());
    std::string error;
    EXPECT_FALSE(d.load_file("/nonexistent/7.json", &error));
    EXPECT_NE(error.find("/nonexistent/7.json"), std::string::npos);
}

}  // namespace
