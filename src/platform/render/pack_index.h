// The packer's index (PACKS/index.json, written by tools/packatlas): each packed atlas's pages
// and where its frames went, which pages code picks or scenery passes by, and the pages each
// scene shows. Read and checked whole; an index that is missing or broken is said in one line
// and read as empty, and the atlases are then read from their PNGs.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

struct PackedPage {
    std::string path;           // the page file, in the packs folder
    int width = 0, height = 0;  // its pixels: the atlas's, or a power-of-two fraction that wraps
    bool repeat = false;
    bool on_draw = false;       // listed in "on_draw": a scene's code picks it
    bool in_passing = false;    // listed in "in_passing": scenery a travelling camera passes by
};

struct PackedFrame {
    int page = 0;
    bool opaque = false;
};

struct PackedAtlas {
    int width = 0, height = 0;  // of the atlas's image
    std::vector<PackedPage> pages;
    std::unordered_map<std::string, PackedFrame> frames;
};

// A page as a scene's list names it: the atlas and the page's number in it.
struct ScenePage {
    std::string atlas;
    int page = 0;
    bool operator==(const ScenePage&) const = default;
};

struct PackIndex {
    std::map<std::string, PackedAtlas> atlases;
    std::map<int, std::vector<ScenePage>> scenes;  // build index -> the pages it shows
};

// PACKS_DIR/index.json; empty without a packs folder.
PackIndex read_pack_index(const std::string& packs_dir);

}  // namespace eng
