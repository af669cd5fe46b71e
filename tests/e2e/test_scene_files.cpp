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

TEST(SceneFiles, the_loader_names_file_and_object_for_broken_real_scenes) {
    // The engine fix scene with one frame name broken, one object removed, and cut short.
    const std::string path = eng::Assets::default_content_dir() + "/scenes/8.json";
    std::ifstream in(path);
    nlohmann::json scene;
    in >> scene;
    struct Case {
        std::function<std::string(nlohmann::json)> break_it;
        const char* expected;
    };
    const Case cases[] = {
        {[](nlohmann::json s) {
             for (auto& o : s["objects"])
                 if (o["name"] == "part2") o["sprite"]["frame"] = "purple5";
             return s.dump();
         },
         R"(object "part2": sprite.frame: unknown frame "purple5")"},
        {[](nlohmann::json s) {
             auto& objs = s["objects"];
             objs.erase(std::remove_if(objs.begin(), objs.end(), [](auto& o) { return o["name"] == "scene5_enginefix"; }),
                        objs.end());
             return s.dump();
         },
         R"(object "next": button.target: no object "scene5_enginefix")"},
        {[](nlohmann::json s) { return s.dump().substr(0, 400); }, "broken JSON"},
    };
    for (const Case& c : cases) {
        eng::DriverOptions o;
        o.registry = &game::registry();
        eng::HeadlessDriver d(o);
        std::string error;
        EXPECT_FALSE(d.load_text(c.break_it(scene), &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
