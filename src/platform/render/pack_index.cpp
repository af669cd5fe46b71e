#include "platform/render/pack_index.h"

#include "platform/base/file_io.h"
#include "platform/base/log.h"
#include "platform/render/atlas_file.h"
#include "platform/render/json_fields.h"

namespace eng {

using namespace json_fields;

namespace {

constexpr std::size_t kMaxIndexBytes = 4 << 20;
// The pixels of one scene's pages together: what its load decodes at most (the largest scene
// shows about 37 MiB), so an index that lists more is refused before anything is decoded.
constexpr std::size_t kMaxSceneDecodedBytes = 64u << 20;

std::size_t pixel_bytes(const PackedPage& p) { return static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4; }

class IndexReader {
public:
    explicit IndexReader(std::string packs_dir) : dir_(std::move(packs_dir)) {}

    PackIndex read(const json& j) {
        if (j.is_discarded() || !j.is_object()) throw FieldError("not a JSON object");
        if (!j.contains("version") || j["version"] != 1) throw FieldError("version: expected 1");
        const json& atlases = at(j, "atlases", "");
        if (!atlases.is_object()) throw FieldError("atlases: expected an object");
        PackIndex index;
        for (auto& [name, a] : atlases.items()) index.atlases[name] = read_atlas(name, a);
        for (auto& [name, a] : index.atlases)
            for (std::size_t k = 0; k < a.pages.size(); ++k) by_file_[a.pages[k].path].push_back({name, static_cast<int>(k)});
        mark(j, "on_draw", &PackedPage::on_draw, index);
        mark(j, "in_passing", &PackedPage::in_passing, index);
        const json& scenes = at(j, "scenes", "");
        if (!scenes.is_object()) throw FieldError("scenes: expected an object");
        for (auto& [scene, files] : scenes.items()) read_scene(scene, files, index);
        return index;
    }

private:
    PackedAtlas read_atlas(const std::string& name, const json& a) {
        const std::string where = "atlases." + name + ".";
        PackedAtlas p;
        p.width = whole_number(at(a, "width", where), where + "width", 1, kMaxImageSide);
        p.height = whole_number(at(a, "height", where), where + "height", 1, kMaxImageSide);
        const json& pages = at(a, "pages", where);
        if (!pages.is_array() || pages.empty()) throw FieldError(where + "pages: expected a list of pages");
        for (const json& pg : pages) p.pages.push_back(read_page(pg, where + "pages[].", p));
        const json& frames = at(a, "frames", where);
        if (!frames.is_object()) throw FieldError(where + "frames: expected an object");
        for (auto& [frame, v] : frames.items()) {
            if (!v.is_array() || v.size() != 2 || !v[1].is_boolean())
                throw FieldError(where + "frames." + frame + ": expected [page, opaque]");
            const int page = whole_number(v[0], where + "frames." + frame, 0, static_cast<int>(p.pages.size()) - 1);
            p.frames[frame] = {page, v[1].get<bool>()};
        }
        return p;
    }

    PackedPage read_page(const json& pg, const std::string& where, const PackedAtlas& atlas) {
        PackedPage page;
        const json& file = at(pg, "file", where);
        if (!is_file_name(file)) throw FieldError(where + "file: expected a file name beside the index");
        page.path = dir_ + "/" + file.get<std::string>();
        page.width = whole_number(at(pg, "width", where), where + "width", 1, atlas.width);
        page.height = whole_number(at(pg, "height", where), where + "height", 1, atlas.height);
        const json& repeat = at(pg, "repeat", where);
        if (!repeat.is_boolean()) throw FieldError(where + "repeat: expected true or false");
        page.repeat = repeat.get<bool>();
        // A wrapped page scales atlas coordinates by a power of two; anything else would
        // sample other texels.
        const bool same = page.width == atlas.width && page.height == atlas.height;
        if (!same && !(page.repeat && is_power_of_two(page.width) && is_power_of_two(page.height) &&
                       atlas.width % page.width == 0 && atlas.height % page.height == 0))
            throw FieldError(where + "width, height: a smaller page must wrap and divide the atlas by powers of two");
        return page;
    }

    // The pages a list names, by file; empty for a name that is no page of the index.
    const std::vector<ScenePage>& pages_named(const json& f) const {
        static const std::vector<ScenePage> none;
        if (!f.is_string()) return none;
        auto it = by_file_.find(dir_ + "/" + f.get<std::string>());
        return it == by_file_.end() ? none : it->second;
    }

    void mark(const json& j, const char* key, bool PackedPage::*flag, PackIndex& index) const {
        if (!j.contains(key)) return;
        const json& list = j[key];
        if (!list.is_array()) throw FieldError(std::string(key) + ": expected a list of page files");
        for (const json& f : list) {
            const auto& pages = pages_named(f);
            if (pages.empty()) throw FieldError(std::string(key) + ": " + f.dump() + " is no page of the index");
            for (const ScenePage& p : pages) index.atlases.at(p.atlas).pages[static_cast<std::size_t>(p.page)].*flag = true;
        }
    }

    void read_scene(const std::string& scene, const json& files, PackIndex& index) const {
        if (scene.empty() || scene.size() > 4 || scene.find_first_not_of("0123456789") != std::string::npos)
            throw FieldError("scenes." + scene + ": expected a build index");
        if (!files.is_array()) throw FieldError("scenes." + scene + ": expected a list of page files");
        auto& list = index.scenes[std::stoi(scene)];
        std::size_t decoded = 0;
        for (const json& f : files) {
            const auto& pages = pages_named(f);
            if (pages.empty()) throw FieldError("scenes." + scene + ": " + f.dump() + " is no page of the index");
            list.push_back(pages.front());
            decoded += pixel_bytes(index.atlases.at(pages.front().atlas).pages[static_cast<std::size_t>(pages.front().page)]);
        }
        if (decoded > kMaxSceneDecodedBytes)
            throw FieldError("scenes." + scene + ": its pages hold " + std::to_string(decoded) + " bytes of pixels, more than " +
                             std::to_string(kMaxSceneDecodedBytes));
    }

    std::string dir_;
    std::map<std::string, std::vector<ScenePage>> by_file_;  // page file -> the pages that are it
};

}  // namespace

PackIndex read_pack_index(const std::string& packs_dir) {
    if (packs_dir.empty()) return {};
    const std::string path = packs_dir + "/index.json";
    std::string text;
    if (const FileRead r = read_file(path, kMaxIndexBytes, text); !r.ok()) {
        // No packs at all is a build that did not pack (the PNGs serve); a broken index is an error.
        if (r.status == FileRead::Status::missing) log().info(path + ": none, atlases are read from their PNGs");
        else log().error(r.error + " (atlases are read from their PNGs)");
        return {};
    }
    try {
        return IndexReader(packs_dir).read(json::parse(text, nullptr, false));
    } catch (const FieldError& e) {
        log().error(path + ": " + e.what() + " (atlases are read from their PNGs)");
        return {};
    }
}

}  // namespace eng
