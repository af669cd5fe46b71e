// The build's packed pages in a folder of the test's own, which the game reads instead
// ($TOYTRAIN_PACKS), so that a test may take pages away as if they had not arrived yet.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/assets.h"

namespace fixtures {

namespace fs = std::filesystem;

// The build's packed pages, copied to a folder of this run that the game reads instead.
struct OwnPacks {
    OwnPacks() {
        built = eng::Assets::default_packs_dir(eng::Assets::default_content_dir());
        if (built.empty()) return;
        dir = fs::path(testing::TempDir()) / ("ttw_" + std::to_string(getpid()) + "_packs");
        restore();
        setenv("TOYTRAIN_PACKS", dir.c_str(), 1);
        std::ifstream in(dir / "index.json");
        index = nlohmann::json::parse(in);
    }
    ~OwnPacks() {
        unsetenv("TOYTRAIN_PACKS");
        if (!dir.empty()) fs::remove_all(dir);
    }
    void restore() const {
        fs::remove_all(dir);
        fs::copy(built, dir);
    }
    // Moves the files of the pages holding these frames of `atlas` aside; their names.
    std::vector<std::string> move_aside_pages_of(const std::string& atlas, const std::vector<std::string>& frames) const {
        std::vector<std::string> moved;
        const auto& a = index["atlases"][atlas];
        for (const std::string& f : frames) {
            const std::string page = a["pages"][a["frames"][f][0].get<std::size_t>()]["file"];
            if (std::find(moved.begin(), moved.end(), page) != moved.end()) continue;
            fs::rename(dir / page, dir / (page + ".aside"));
            moved.push_back(page);
        }
        return moved;
    }
    // Brings them back, each as the browser writes a file: whole, in one rename.
    void bring_back(const std::vector<std::string>& pages) const {
        for (const std::string& page : pages) fs::rename(dir / (page + ".aside"), dir / page);
    }
    // Removes the files of the pages scene `scene` lists and `keep` does not.
    int remove_pages_of(int scene, std::optional<int> keep = std::nullopt) const {
        int removed = 0;
        // Pages a scene's code picks are only read ahead, and decoded (against the page they
        // are packed against) when first drawn: they are not what this takes away.
        const auto& on_draw = index.contains("on_draw") ? index["on_draw"] : nlohmann::json::array();
        for (const auto& page : index["scenes"][std::to_string(scene)]) {
            const auto& kept = keep ? index["scenes"][std::to_string(*keep)] : nlohmann::json::array();
            if (std::find(kept.begin(), kept.end(), page) == kept.end() &&
                std::find(on_draw.begin(), on_draw.end(), page) == on_draw.end())
                removed += fs::remove(dir / page.get<std::string>());
        }
        return removed;
    }
    std::string built;
    fs::path dir;
    nlohmann::json index;
};

}  // namespace fixtures
