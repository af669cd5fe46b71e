// Every scene file the game ships loads cleanly and holds every object its behaviours look up.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <fstream>

#include "game/game_registry.h"
#include "platform/headless/driver.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> scene_files() {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(eng::Assets::default_content_dir() + "/scenes"))
        if (e.path().extension() == ".json") out.push_back(e.path());
    // Directory iteration has no fixed order, so sorting makes the files run, and fail, in the
    // same sequence on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SceneFiles, every_scene_loads_and_holds_the_names_its_behaviours_use) {
    const auto files = scene_files();
    ASSERT_FALSE(files.empty());
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        eng::DriverOptions o;
        o.registry = &game::registry();
        eng::HeadlessDriver d(o);
        std::string error;
        ASSERT_TRUE(d.load_file(path.string(), &error)) << error;

        nlohmann::json scene;
        std::ifstream(path) >> scene;
        for (auto& object : scene["objects"])
            for (auto& b : object.value("behaviours", nlohmann::json::array())) {
                const eng::BehaviourType* type = game::registry().find(b["type"]);
                ASSERT_NE(type, nullptr);
                for (const std::string& name : type->uses)
                    if (!game::provided_by_menu_scene(name)) {
                        EXPECT_NE(d.world().find(name), nullptr) << b["type"] << " looks up \"" << name << "\"";
                    }
            }
    }
}

// The engine fix scene with its controller's list of parts (in the order they go in) set to
// `parts`, or taken out for null; or with one object taken out.
std::string with_parts(nlohmann::json scene, const nlohmann::json& parts) {
    for (auto& o : scene["objects"])
        if (o["name"] == "scene5_enginefix") {
            nlohmann::json& controller = o["behaviours"][0];
            if (parts.is_null()) controller.erase("parts");
            else controller["parts"] = parts;
        }
    return scene.dump();
}
std::string without(nlohmann::json scene, const char* name) {
    auto& objs = scene["objects"];
    objs.erase(std::remove_if(objs.begin(), objs.end(), [&](auto& o) { return o["name"] == name; }), objs.end());
    return scene.dump();
}

TEST(SceneFiles, the_loader_names_file_and_object_for_broken_real_scenes) {
    // The engine fix scene with one frame name broken, one object removed, its list of parts
    // broken, and cut short.
    const std::string path = eng::Assets::default_content_dir() + "/scenes/8.json";
    std::ifstream in(path);
    nlohmann::json scene;
    in >> scene;
    struct Case {
        std::function<std::string(nlohmann::json)> break_it;
        std::string expected;
    };
    const std::string parts = R"(object "scene5_enginefix": scene5_enginefix.parts: )";
    const Case cases[] = {
        {[](nlohmann::json s) {
             for (auto& o : s["objects"])
                 if (o["name"] == "part2") o["sprite"]["frame"] = "purple5";
             return s.dump();
         },
         R"(object "part2": sprite.frame: unknown frame "purple5")"},
        {[](nlohmann::json s) { return without(s, "scene5_enginefix"); },
         R"(object "next": button.target: no object "scene5_enginefix")"},
        {[](nlohmann::json s) { return with_parts(s, nullptr); }, parts + "missing"},
        {[](nlohmann::json s) { return with_parts(s, "common1"); }, parts + "expected a list of strings"},
        {[](nlohmann::json s) { return with_parts(s, {"common1", 2}); }, parts + "expected a list of strings"},
        {[](nlohmann::json s) { return with_parts(s, nlohmann::json::array()); }, parts + "expected at least one name"},
        {[](nlohmann::json s) { return with_parts(s, {"common1", "part2", "part1", "part2"}); },
         parts + R"("part2" is named twice)"},
        {[](nlohmann::json s) { return with_parts(s, {"common1", "part9"}); },
         parts + R"(names "part9", which the scene does not hold)"},
        {[](nlohmann::json s) { return without(s, "part3a"); }, parts + R"(names "part3a", which the scene does not hold)"},
        {[](nlohmann::json s) { return s.dump().substr(0, 400); }, "broken JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        eng::DriverOptions o;
        o.registry = &game::registry();
        eng::HeadlessDriver d(o);
        std::string error;
        EXPECT_FALSE(d.load_text(c.break_it(scene), &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
