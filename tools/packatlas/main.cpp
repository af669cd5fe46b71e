// packatlas CONTENT_DIR OUT_DIR: the atlases as the game loads them. Reads every
// CONTENT_DIR/atlases/NAME.json with its PNG and every scene CONTENT_DIR/scenes/N.json, and
// writes to OUT_DIR
//   NAME.K.page   premultiplied, zstd-compressed pages (see page_file.h), each holding the
//                 frames of one atlas that exactly the same scenes use
//   index.json    per atlas its pages and which page and opacity each frame has; per scene
//                 the pages it shows; the pages uploaded only once drawn ("on_draw"), and of
//                 those the ones released again while out of view ("in_passing")
// A scene uses the frames its objects name (sprites, their clips, particles, "atlas/frame"
// fields), the frames its code picks ("frames_by_code": ["atlas/frame", ...]) and, in every
// scene, the frames of objects that survive loads ("frames_by_survivors" for those their code
// picks). A scene whose camera travels names the frames it passes by ("frames_in_passing": lists
// of "atlas/frame" that come into view together): each list gets pages of its own, uploaded as
// it comes into view and released once it has gone, so the scenery is never all held at once.
// The frames a scene shows first ("frames_first": the logo's first frame, before the rest of its
// art can have come) get pages of their own, so the browser can start the game on those alone;
// so do those it shows next ("frames_next": the rest of the logo), fetched right behind them.
// Files whose bytes did not change are left alone; pages no longer produced go.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "page_layout.h"
#include "platform/base/file_io.h"
#include "platform/render/atlas_file.h"
#include "platform/render/image.h"
#include "platform/render/page_file.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// zstd's highest level: the pages download 1.4 % smaller than at 19 (27 KB), for about three
// times the packer's time; the game decodes them as fast.
constexpr int kLevel = 22;
constexpr int kEveryScene = -1;  // a use by a surviving object
constexpr int kNext = 1, kFirst = 2;  // a frame shown early: next, first (the larger wins)

struct Failure {
    std::string line;
};

struct SourceAtlas {
    eng::Atlas meta;
    eng::Image pixels;  // premultiplied
    std::map<int, std::set<int>> scenes_of_frame;  // frame index -> scenes whose files show it (kEveryScene: all)
    std::map<int, std::set<int>> code_of_frame;    // frame index -> scenes whose code picks it
    struct Passing {
        int scene, list;
        std::string file;  // the scene's, for errors
    };
    std::map<int, Passing> passing_of_frame;       // frame index -> the scene's list naming it
    std::map<int, int> early;                       // frame index -> kFirst or kNext: a scene shows it early
};

using Atlases = std::map<std::string, SourceAtlas>;

std::vector<fs::path> files(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

Atlases read_atlases(const fs::path& dir) {
    Atlases out;
    for (const fs::path& p : files(dir, ".json")) {
        SourceAtlas a;
        std::string error;
        if (!eng::load_atlas_file(p.string(), a.meta, error)) throw Failure{error};
        if (!eng::load_png(a.meta.image_path, a.pixels, error)) throw Failure{error};
        if (a.pixels.width != a.meta.image_width || a.pixels.height != a.meta.image_height)
            throw Failure{a.meta.image_path + ": size differs from its header"};
        a.meta.mark_opaque_frames(a.pixels);
        eng::premultiply(a.pixels);
        a.meta.name = p.stem().string();
        out.emplace(a.meta.name, std::move(a));
    }
    return out;
}

class SceneUses {
public:
    SceneUses(Atlases& atlases, std::string file, int scene) : atlases_(atlases), file_(std::move(file)), scene_(scene) {}

    void read(const json& root) {
        if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array())
            fail("objects", "expected a list of objects");
        declared(root, "frames_by_code", scene_);
        declared(root, "frames_by_survivors", kEveryScene);
        shown_early(root, "frames_first", kFirst);
        shown_early(root, "frames_next", kNext);
        passing(root);
        std::set<std::string> surviving;
        for (const json& o : root["objects"]) {
            if (!o.is_object()) continue;
            const std::string name = o.value("name", "");
            const std::string parent = o.contains("parent") && o["parent"].is_string() ? o["parent"].get<std::string>() : "";
            const bool survives = (o.contains("survive") && o["survive"] == true) || surviving.count(parent);
            if (survives) surviving.insert(name);
            object(o, name, survives ? kEveryScene : scene_);
        }
    }

private:
    [[noreturn]] void fail(const std::string& field, const std::string& what) {
        throw Failure{file_ + ": " + field + ": " + what};
    }

    void use(const std::string& atlas, const std::string& frame, int scene, const std::string& field, bool by_code = false) {
        auto it = atlases_.find(atlas);
        if (it == atlases_.end()) fail(field, "no atlas \"" + atlas + "\"");
        const int f = it->second.meta.find(frame);
        if (f < 0) fail(field, "unknown frame \"" + frame + "\" in atlas \"" + atlas + "\"");
        (by_code ? it->second.code_of_frame : it->second.scenes_of_frame)[f].insert(scene);
    }

    // "atlas/frame" when atlas names one of ours; other strings are not frames.
    bool use_reference(const std::string& s, int scene, const std::string& field, bool by_code = false) {
        const auto slash = s.find('/');
        if (slash == std::string::npos || !atlases_.count(s.substr(0, slash))) return false;
        use(s.substr(0, slash), s.substr(slash + 1), scene, field, by_code);
        return true;
    }

    // A scene's own code picks (one colour of several, say) are shown only once drawn; the
    // survivors' picks may show in any scene at any time.
    void declared(const json& root, const char* key, int scene) {
        if (!root.contains(key)) return;
        const json& list = root[key];
        if (!list.is_array()) fail(key, "expected a list of \"atlas/frame\"");
        for (const json& e : list)
            if (!e.is_string() || !use_reference(e.get<std::string>(), scene, key, scene != kEveryScene))
                fail(key, "expected \"atlas/frame\" of a known atlas, got " + e.dump());
    }

    // A frame shown first and next is shown first.
    void shown_early(const json& root, const char* key, int when) {
        if (!root.contains(key)) return;
        if (!root[key].is_array()) fail(key, "expected a list of \"atlas/frame\"");
        for (const json& e : root[key]) {
            const auto [atlas, f] = named_frame(e, key);
            int& early = atlas->early[f];
            early = std::max(early, when);
        }
    }

    // The atlas and frame an "atlas/frame" entry of `key` names; anything else fails.
    std::pair<SourceAtlas*, int> named_frame(const json& e, const char* key) {
        const std::string s = e.is_string() ? e.get<std::string>() : "";
        const auto slash = s.find('/');
        auto a = slash == std::string::npos ? atlases_.end() : atlases_.find(s.substr(0, slash));
        const int f = a == atlases_.end() ? -1 : a->second.meta.find(s.substr(slash + 1));
        if (f < 0) fail(key, "expected \"atlas/frame\" of a known atlas, got " + e.dump());
        return {&a->second, f};
    }

    void passing(const json& root) {
        if (!root.contains("frames_in_passing")) return;
        const json& lists = root["frames_in_passing"];
        const char* key = "frames_in_passing";
        if (!lists.is_array()) fail(key, "expected lists of \"atlas/frame\"");
        for (std::size_t i = 0; i < lists.size(); ++i) {
            if (!lists[i].is_array() || lists[i].empty()) fail(key, "expected lists of \"atlas/frame\", got " + lists[i].dump());
            for (const json& e : lists[i]) {
                const auto [atlas, f] = named_frame(e, key);
                if (!atlas->passing_of_frame.emplace(f, SourceAtlas::Passing{scene_, static_cast<int>(i), file_}).second)
                    fail(key, e.get<std::string>() + " is named twice");
            }
        }
    }

    void any_references(const json& j, int scene, const std::string& field) {
        if (j.is_string()) use_reference(j.get<std::string>(), scene, field);
        else if (j.is_array() || j.is_object())
            for (const auto& [k, v] : j.items()) any_references(v, scene, field);
    }

    void object(const json& o, const std::string& name, int scene) {
        const std::string where = "objects[" + name + "].";
        std::string sprite_atlas;
        if (o.contains("sprite") && o["sprite"].is_object()) {
            const json& s = o["sprite"];
            sprite_atlas = s.value("atlas", "");
            use(sprite_atlas, s.value("frame", ""), scene, where + "sprite");
        }
        if (o.contains("particles") && o["particles"].is_object()) {
            const json& p = o["particles"];
            use(p.value("atlas", ""), p.value("frame", ""), scene, where + "particles");
        }
        if (o.contains("animator") && o["animator"].is_object() && o["animator"].contains("clips")) {
            for (const json& clip : o["animator"]["clips"])
                if (clip.is_object() && clip.contains("frames"))
                    for (const json& f : clip["frames"])
                        if (f.is_string()) use(sprite_atlas, f.get<std::string>(), scene, where + "animator.clips.frames");
        }
        if (o.contains("behaviours")) any_references(o["behaviours"], scene, where + "behaviours");
    }

    Atlases& atlases_;
    std::string file_;
    int scene_;
};

std::vector<int> read_scenes(Atlases& atlases, const fs::path& dir) {
    std::vector<int> scenes;
    for (const fs::path& p : files(dir, ".json")) {
        const std::string stem = p.stem().string();
        if (stem.empty() || !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        std::string text;
        if (const eng::FileRead r = eng::read_file(p.string(), 16 << 20, text); !r.ok()) throw Failure{r.error};
        const json root = json::parse(text, nullptr, false);
        if (root.is_discarded()) throw Failure{p.string() + ": not JSON"};
        const int index = std::stoi(stem);
        SceneUses(atlases, p.string(), index).read(root);
        scenes.push_back(index);
    }
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}

// The frames of one atlas that exactly the same scenes show (empty: none of them, loaded on
// demand); a repeating atlas scrolls, so it stays one group. A frame only code picks is a
// group of its own, uploaded when first drawn: of four colours only one is.
struct Group {
    std::string atlas;
    std::set<int> scenes;
    bool on_draw = false;
    bool in_passing = false;
    std::vector<int> frames;
    std::vector<pack::Page> pages;
    std::vector<std::string> bytes;  // each page's file
};

std::vector<Group> group(const std::string& name, const SourceAtlas& a, const std::vector<int>& scenes) {
    struct Key {
        std::set<int> shown, picked;
        int alone;    // the frame's index when only code picks it, else -1
        int passing;  // the scene's list of frames in passing holding it, else -1
        int early;    // kFirst, kNext or 0
        auto operator<=>(const Key&) const = default;
    };
    std::map<Key, std::vector<int>> groups;
    for (int f = 0; f < static_cast<int>(a.meta.frames.size()); ++f) {
        const auto early = a.early.find(f);
        Key k{{}, {}, -1, -1, early == a.early.end() ? 0 : early->second};
        if (auto it = a.scenes_of_frame.find(f); it != a.scenes_of_frame.end())
            k.shown = it->second.count(kEveryScene) ? std::set<int>(scenes.begin(), scenes.end()) : it->second;
        // A frame the code picks waits to be drawn even where the file names it: the code
        // dresses the object before its first frame.
        if (auto it = a.code_of_frame.find(f); it != a.code_of_frame.end())
            for (int s : it->second) k.shown.erase(s), k.picked.insert(s);
        if (k.shown.empty() && !k.picked.empty()) k.alone = f;
        if (auto it = a.passing_of_frame.find(f); it != a.passing_of_frame.end()) {
            const SourceAtlas::Passing& p = it->second;
            // Released while out of its scene's view: no other scene may count on it.
            const char* why = !k.picked.empty()         ? " is picked by code too"
                              : !k.shown.count(p.scene) ? " is not shown by this scene"
                              : k.shown.size() > 1      ? " is shown by other scenes too"
                                                        : nullptr;
            if (why) throw Failure{p.file + ": frames_in_passing: " + name + "/" + a.meta.frame(f).name + why};
            k.passing = p.list;
        }
        groups[k].push_back(f);
    }
    std::vector<Group> out;
    if (a.meta.repeat) {
        Group whole{name, {}, false, false, {}, {}, {}};
        for (auto& [k, fs] : groups) {
            whole.scenes.insert(k.shown.begin(), k.shown.end());
            whole.scenes.insert(k.picked.begin(), k.picked.end());
            whole.frames.insert(whole.frames.end(), fs.begin(), fs.end());
        }
        out.push_back(std::move(whole));
        return out;
    }
    for (auto& [k, fs] : groups) {
        Group g{name, k.shown, k.alone >= 0 || k.passing >= 0, k.passing >= 0, fs, {}, {}};
        g.scenes.insert(k.picked.begin(), k.picked.end());
        out.push_back(std::move(g));
    }
    return out;
}

void build(const SourceAtlas& a, Group& g) {
    std::vector<pack::Rect> rects;
    for (int f : g.frames) {
        const eng::AtlasFrame& fr = a.meta.frame(f);
        rects.push_back({fr.x, fr.y, fr.w, fr.h});
    }
    g.pages = pack::lay_out_pages(a.pixels, rects, a.meta.repeat);
}

// The file name each page gets: NAME.K.page, K counting the atlas's pages in group order.
std::string page_file(const std::string& atlas, int number) { return atlas + "." + std::to_string(number) + ".page"; }

// Encodes every page of one atlas (its groups, in order) together, so that a page can be packed
// against an earlier one (see eng::encode_pages).
void encode(const std::string& atlas, std::vector<Group*>& groups) {
    std::vector<eng::PageToEncode> pages;
    for (Group* g : groups)
        for (const pack::Page& p : g->pages)
            pages.push_back({&p.image, page_file(atlas, static_cast<int>(pages.size())),
                             std::vector<int>(g->scenes.begin(), g->scenes.end())});
    std::vector<std::string> bytes;
    std::string error;
    if (!eng::encode_pages(pages, kLevel, bytes, error)) throw Failure{atlas + ": " + error};
    std::size_t next = 0;
    for (Group* g : groups)
        for (std::size_t k = 0; k < g->pages.size(); ++k) g->bytes.push_back(std::move(bytes[next++]));
}

// Runs work(i) for i in [0, count) on up to eight threads; the first failure is thrown.
template <typename Work>
void in_parallel(std::size_t count, Work work) {
    std::vector<std::thread> workers;
    std::vector<std::string> failures(count);
    const unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned w = 0; w < n; ++w)
        workers.emplace_back([&, w] {
            for (std::size_t i = w; i < count; i += n) try {
                    work(i);
                } catch (const Failure& f) {
                    failures[i] = f.line;
                }
        });
    for (auto& t : workers) t.join();
    for (const std::string& f : failures)
        if (!f.empty()) throw Failure{f};
}

void write_if_changed(const fs::path& path, const std::string& bytes) {
    std::string old;
    if (eng::read_file(path.string(), eng::kMaxPageFileBytes, old).ok() && old == bytes) return;
    std::string error;
    if (!eng::write_file_atomically(path.string(), bytes, error)) throw Failure{error};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: packatlas CONTENT_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path content = argv[1], out = argv[2];
    try {
        Atlases atlases = read_atlases(content / "atlases");
        const std::vector<int> scenes = read_scenes(atlases, content / "scenes");
        std::vector<Group> groups;
        for (auto& [name, a] : atlases)
            for (Group& g : group(name, a, scenes)) groups.push_back(std::move(g));

        // The groups are independent: laid out side by side; then the atlases compressed side by side.
        in_parallel(groups.size(), [&](std::size_t i) { build(atlases.at(groups[i].atlas), groups[i]); });
        std::vector<std::pair<std::string, std::vector<Group*>>> by_atlas;
        for (Group& g : groups) {
            if (by_atlas.empty() || by_atlas.back().first != g.atlas) by_atlas.push_back({g.atlas, {}});
            by_atlas.back().second.push_back(&g);
        }
        in_parallel(by_atlas.size(), [&](std::size_t i) { encode(by_atlas[i].first, by_atlas[i].second); });

        fs::create_directories(out);
        json index = {{"version", 1}, {"atlases", json::object()}, {"scenes", json::object()}, {"on_draw", json::array()},
                      {"in_passing", json::array()}};
        for (int s : scenes) index["scenes"][std::to_string(s)] = json::array();
        std::set<std::string> written;
        for (Group& g : groups) {
            const SourceAtlas& a = atlases.at(g.atlas);
            json& entry = index["atlases"][g.atlas];
            if (entry.is_null()) entry = {{"width", a.meta.image_width}, {"height", a.meta.image_height},
                                          {"pages", json::array()}, {"frames", json::object()}};
            for (std::size_t k = 0; k < g.pages.size(); ++k) {
                const pack::Page& p = g.pages[k];
                const int number = static_cast<int>(entry["pages"].size());
                const std::string file = page_file(g.atlas, number);
                entry["pages"].push_back({{"file", file}, {"width", p.image.width}, {"height", p.image.height},
                                          {"repeat", p.repeat}});
                for (int i : p.frames) {
                    const eng::AtlasFrame& f = a.meta.frame(g.frames[static_cast<std::size_t>(i)]);
                    entry["frames"][f.name] = {number, f.opaque};
                }
                for (int s : g.scenes) index["scenes"][std::to_string(s)].push_back(file);
                if (g.on_draw) index["on_draw"].push_back(file);
                if (g.in_passing) index["in_passing"].push_back(file);
                write_if_changed(out / file, g.bytes[k]);
                written.insert(file);
            }
        }
        for (const fs::path& old : files(out, ".page"))
            if (!written.count(old.filename().string())) fs::remove(old);
        write_if_changed(out / "index.json", index.dump(1) + "\n");
    } catch (const Failure& f) {
        std::fprintf(stderr, "packatlas: %s\n", f.line.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "packatlas: %s\n", e.what());
        return 1;
    }
    return 0;
}
