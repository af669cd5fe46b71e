#include "platform/core/scene_file.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/base/file_io.h"

#include "platform/render/assets.h"
#include "platform/audio/audio.h"
#include "platform/core/components.h"
#include "platform/core/world.h"

namespace eng {

namespace {

using nlohmann::json;

// Builds the document as nlohmann's own DOM parser does, and stops the parse at the first
// value beyond the scene limits. (nlohmann has no limits of its own, and its callback parser
// looks through every earlier element at the end of each object: quadratic in a long list.)
class LimitedParser {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<json>;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit LimitedParser(json& root) : dom_(root, /*allow_exceptions=*/false) {}
    std::string error;  // empty while the parse goes well

    bool null() { return value() && dom_.null(); }
    bool boolean(bool v) { return value() && dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return value() && dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return value() && dom_.number_float(v, s); }
    bool string(string_t& v) { return short_enough(v) && value() && dom_.string(v); }
    bool binary(binary_t& v) { return value() && dom_.binary(v); }
    bool key(string_t& k) {
        if (depth_ == 1) next_is_objects_ = k == "objects";
        return short_enough(k) && dom_.key(k);
    }
    bool start_object(std::size_t n) { return value() && open() && dom_.start_object(n); }
    bool end_object() { return close() && dom_.end_object(); }
    bool start_array(std::size_t n) {
        const bool objects = depth_ == 1 && next_is_objects_;
        if (!value() || !open()) return false;
        if (objects) objects_depth_ = depth_;
        return dom_.start_array(n);
    }
    bool end_array() {
        if (depth_ == objects_depth_) objects_depth_ = -1;
        return close() && dom_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = std::string("broken JSON: ") + e.what();  // syntax, and numbers no double holds (1e400)
        return false;
    }

private:
    // Every value, container or not, starts here: one more element of the list of objects?
    bool value() {
        next_is_objects_ = next_is_objects_ && depth_ != 1;
        if (depth_ != objects_depth_ || ++objects_ <= max_scene_objects) return true;
        return stop("objects: more than " + std::to_string(max_scene_objects) + " objects");
    }
    bool open() {
        if (++depth_ <= max_scene_nesting) return true;
        return stop("nested deeper than " + std::to_string(max_scene_nesting) + " levels");
    }
    bool close() {
        --depth_;
        return true;
    }
    bool short_enough(const string_t& s) {
        if (s.size() <= max_scene_string_bytes) return true;
        return stop("a text of " + std::to_string(s.size()) + " bytes, more than " +
                    std::to_string(max_scene_string_bytes));
    }
    bool stop(std::string why) {
        error = std::move(why);
        return false;
    }

    Dom dom_;
    int depth_ = 0;
    int objects_depth_ = -1;  // the depth of the elements of the root's "objects" list, once in it
    bool next_is_objects_ = false;
    std::size_t objects_ = 0;
};

// The member `key` of an object, or nullptr: no copies, no exceptions.
const json* member(const json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}
// Stands in for a member that is absent, so that reading it fails with the usual message about the
// expected type instead of needing a separate test.
const json kNull;

// Where in the file a problem is: the object and the field.
struct Where {
    std::string object;
    std::string field;
};

// Ends the build at the first problem. An empty object or field in `where` is left out of the
// final message.
struct SceneError : std::runtime_error {
    Where where;
    SceneError(Where w, const std::string& what) : std::runtime_error(what), where(std::move(w)) {}
};

class Builder {
public:
    Builder(World& world, const SceneLoadOptions& options)
        : world_(world), options_(options), ctx_{world.assets(), {}, {}} {}

    void build(const json& root) {
        if (!root.is_object()) throw SceneError({}, "the file must hold one JSON object");
        const json* objects = member(root, "objects");
        if (!objects || !objects->is_array()) throw SceneError({"", "objects"}, "expected a list of objects");
        for (const json& o : *objects) build_object(o);
        // Frames the scene's code picks: named here so the atlas packer puts them on the
        // scene's pages; and those it shows first and next, which it puts on pages of their
        // own. A name that is no frame is a broken scene.
        current_ = "";
        for (const char* key : {"frames_by_code", "frames_by_survivors", "frames_first", "frames_next"}) {
            const json* frames = member(root, key);
            if (!frames) continue;
            if (!frames->is_array()) throw SceneError({"", key}, "expected a list of \"atlas/frame\"");
            for (const json& f : *frames) read<SpriteRef>(f, key);
        }
        // Scenery the camera passes by, in lists that come into view together (the packer
        // gives each its own pages, released while out of view).
        if (const json* lists = member(root, "frames_in_passing")) {
            const char* key = "frames_in_passing";
            if (!lists->is_array()) throw SceneError({"", key}, "expected lists of \"atlas/frame\"");
            for (const json& list : *lists) {
                if (!list.is_array()) throw SceneError({"", key}, "expected lists of \"atlas/frame\"");
                for (const json& f : list) read<SpriteRef>(f, key);
            }
        }
        resolve_refs();
        check_lookups();
        check_buttons();
        run_type_checks();
    }

    // Undoes a failed build. Objects destroyed in the meantime, for example along with a parent,
    // are skipped, which relies on their pointers staying valid until this loop ends.
    void discard() {
        for (Object* o : created_)
            if (!o->destroyed()) o->destroy();
    }

private:
    // The words of a text a scene names by id, from the game's table.
    std::string text_by_id(const std::string& id) {
        const char* words = options_.registry && options_.registry->text_by_id ? options_.registry->text_by_id(id) : nullptr;
        if (!words) fail("text.id", "\"" + id + "\" is no text the game has");
        return words;
    }

    // Blames the object being built, so current_ must be up to date before anything here can fail.
    // The checks that run after building throw SceneError themselves with the stored owner, since
    // current_ is empty by then.
    [[noreturn]] void fail(const std::string& field, const std::string& what) {
        throw SceneError({current_, field}, what);
    }

    template <class T>
    T read(const json& j, const std::string& field) {
        // Not for ObjectRef: read_value would queue the address of this local, which is gone by
        // the time references are resolved. Reference fields are read straight into the behaviour
        // by FieldSpec::set instead.
        T value{};
        try {
            detail::read_value(j, value, ctx_);
        } catch (const FieldError& e) {
            fail(field, e.what());
        }
        return value;
    }

    // Reads section.key into `out` when the object gives it.
    template <class T>
    void optional(const json& j, const char* key, T& out, const std::string& section) {
        // The test must come first, because nlohmann's const operator[] requires the key to exist.
        // Without the key, `out` keeps the component's default.
        if (j.contains(key)) out = read<T>(j[key], section + "." + key);
    }

    Atlas* atlas(const json& j, const std::string& field) {
        const std::string name = read<std::string>(j, field);
        std::string why;
        Atlas* a = world_.assets().atlas(name, &why);
        if (!a) fail(field, why);
        return a;
    }

    // Frame names are looked up within one atlas, so the atlas must have been read successfully
    // before this is called.
    int frame(Atlas* a, const json& j, const std::string& field) {
        const std::string name = read<std::string>(j, field);
        const int f = a->find(name);
        if (f < 0) fail(field, "unknown frame \"" + name + "\" in atlas \"" + a->name + "\"");
        return f;
    }

    // Refuses misspelt keys instead of silently ignoring them: "colour" in a sprite is reported as
    // "sprite.colour: unknown field". It also refuses anything but an object, so callers can use
    // contains and operator[] afterwards. An empty section means the object's own top level.
    void only_keys(const json& j, const std::string& section, std::initializer_list<const char*> keys) {
        if (!j.is_object()) fail(section, "expected an object");
        for (auto& [k, v] : j.items()) {
            bool known = false;
            for (const char* key : keys) known = known || k == key;
            if (!known) fail(section.empty() ? k : section + "." + k, "unknown field");
        }
    }

    void build_object(const json& j) {
        // Until the new name is known, an error must not be blamed on the previous object.
        current_ = "";
        if (!j.is_object()) fail("", "each object must be a JSON object");
        if (!j.contains("name")) fail("name", "missing");
        current_ = read<std::string>(j["name"], "name");
        if (current_.empty()) fail("name", "must not be empty");
        only_keys(j, "", {"name", "parent", "tag", "active", "survive", "position", "rotation", "scale", "sprite",
                          "collider", "audio", "particles", "animator", "button", "text", "camera", "behaviours"});
        Object* parent = nullptr;
        if (j.contains("parent")) {
            const std::string p = read<std::string>(j["parent"], "parent");
            // Only objects already built from this file count, so a parent must stand above its
            // children, and an object surviving in the world cannot be named as parent.
            auto it = made_.find(p);
            if (it == made_.end()) fail("parent", "no object \"" + p + "\" earlier in the file");
            parent = it->second;
        }
        Object& o = world_.create(current_, parent);
        // Recorded before any component is read, so that discard also removes an object whose own
        // fields turn out to be broken.
        created_.push_back(&o);
        // Names may repeat. The first object keeps the name for parents, references and button
        // targets; later ones are still created and still discarded on failure.
        if (!made_.count(current_)) made_[current_] = &o;
        if (j.contains("tag")) o.tag = read<std::string>(j["tag"], "tag");
        if (j.contains("position")) o.set_local_position(read<Vec3>(j["position"], "position"));
        if (j.contains("rotation")) o.set_local_rotation(read<float>(j["rotation"], "rotation"));
        if (j.contains("scale")) {
            // One number scales x and y and leaves z at 1. For a pair, read_value fills z with 0,
            // which would flatten the object, so 1 is put in its place: [2, 3] gives (2, 3, 1).
            const json& s = j["scale"];
            if (s.is_number()) {
                const float k = read<float>(s, "scale");
                o.set_local_scale({k, k, 1});
            } else {
                const Vec3 v = read<Vec3>(s, "scale");
                o.set_local_scale({v.x, v.y, s.size() == 3 ? v.z : 1.0f});
            }
        }
        // This order is a dependency: a collider may take its size from the sprite, an animator
        // finds its frames in the sprite's atlas, and a button requires the collider. It holds
        // whatever order the keys have in the file.
        if (j.contains("sprite")) sprite(o, j["sprite"]);
        if (j.contains("collider")) collider(o, j["collider"]);
        if (j.contains("audio")) audio(o, j["audio"]);
        if (j.contains("particles")) particles(o, j["particles"]);
        if (j.contains("animator")) animator(o, j["animator"]);
        if (j.contains("button")) button(o, j["button"]);
        if (j.contains("text")) text(o, j["text"]);
        if (j.contains("camera")) camera(o, j["camera"]);
        if (j.contains("behaviours")) behaviours(o, j["behaviours"]);
        if (j.contains("survive") && read<bool>(j["survive"], "survive")) world_.keep_across_loads(o);
        // Active last, so behaviours on an inactive object wait for their created call.
        if (j.contains("active")) o.set_active(read<bool>(j["active"], "active"));
    }

    void sprite(Object& o, const json& j) {
        only_keys(j, "sprite", {"atlas", "frame", "tint", "order", "size", "visible"});
        SpriteRenderer& s = o.add_sprite();
        if (!j.contains("atlas")) fail("sprite.atlas", "missing");
        // The atlas comes first because the frame name is turned into an index within it.
        s.atlas = atlas(j["atlas"], "sprite.atlas");
        if (!j.contains("frame")) fail("sprite.frame", "missing");
        s.frame = frame(s.atlas, j["frame"], "sprite.frame");
        optional(j, "tint", s.tint, "sprite");
        optional(j, "order", s.order, "sprite");
        if (j.contains("size")) s.size = read<Vec2>(j["size"], "sprite.size");
        optional(j, "visible", s.visible, "sprite");
    }

    void collider(Object& o, const json& j) {
        BoxCollider& c = o.add_collider();
        // "sprite": the box of the sprite's frame, the common case for parts.
        if (j.is_string() && j.get<std::string>() == "sprite") {
            // A string other than "sprite" does not get here; it fails in only_keys below as not
            // being an object.
            if (!o.sprite()) fail("collider", "\"sprite\" needs a sprite on the object");
            c.size = o.sprite()->draw_size();
            const AtlasFrame& f = o.sprite()->atlas->frame(o.sprite()->frame);
            // Moves the box from the pivot to the middle of the frame. With a width of 2, a pivot
            // x of 0 gives an offset of 1, a pivot of 0.5 gives 0 and a pivot of 1 gives -1.
            c.offset = {(0.5f - f.pivot.x) * c.size.x, (0.5f - f.pivot.y) * c.size.y};
            return;
        }
        only_keys(j, "collider", {"size", "offset"});
        optional(j, "size", c.size, "collider");
        optional(j, "offset", c.offset, "collider");
        // Runs whether or not the scene gave a size, so the component's default has to pass as
        // well.
        if (c.size.x <= 0 || c.size.y <= 0) fail("collider.size", "must be positive");
    }

    void audio(Object& o, const json& j) {
        only_keys(j, "audio", {"clip", "loop", "volume", "play_on_awake"});
        AudioSource& a = o.add_audio();
        if (!j.contains("clip")) fail("audio.clip", "missing");
        a.clip = read<std::string>(j["clip"], "audio.clip");
        if (options_.clips && !options_.clips->known(a.clip)) fail("audio.clip", "unknown sound \"" + a.clip + "\"");
        optional(j, "loop", a.loop, "audio");
        optional(j, "volume", a.volume, "audio");
        optional(j, "play_on_awake", a.play_on_awake, "audio");
        if (a.play_on_awake) a.play(o);
    }

    void particles(Object& o, const json& j) {
        only_keys(j, "particles", {"atlas", "frame", "burst", "rate", "duration", "lifetime", "speed", "direction",
                                   "spread", "gravity", "size", "spin", "color", "order"});
        ParticleSystem& p = o.add_particles();
        if (!j.contains("atlas") || !j.contains("frame")) fail("particles", "needs \"atlas\" and \"frame\"");
        p.atlas = atlas(j["atlas"], "particles.atlas");
        p.frame = frame(p.atlas, j["frame"], "particles.frame");
        optional(j, "burst", p.burst, "particles");
        using P = ParticleSystem;
        static constexpr std::pair<const char*, float P::*> kNumbers[] = {
            {"rate", &P::rate},           {"duration", &P::duration}, {"lifetime", &P::lifetime},
            {"direction", &P::direction}, {"spread", &P::spread},     {"gravity", &P::gravity}, {"spin", &P::spin}};
        for (const auto& [key, number] : kNumbers) optional(j, key, p.*number, "particles");
        // Two numbers each, from and to: the speed's range, the size from birth to death.
        static constexpr std::tuple<const char*, float P::*, float P::*> kRanges[] = {
            {"speed", &P::speed_min, &P::speed_max}, {"size", &P::size_start, &P::size_end}};
        for (const auto& [key, from, to] : kRanges)
            if (j.contains(key)) {
                const Vec2 range = read<Vec2>(j[key], std::string("particles.") + key);
                p.*from = range.x, p.*to = range.y;
            }
        optional(j, "color", p.color, "particles");
        optional(j, "order", p.order, "particles");
        if (p.burst < 0 || p.burst > ParticleSystem::kMaxAlive) fail("particles.burst", "must be 0 to " + std::to_string(ParticleSystem::kMaxAlive));
        if (p.rate < 0 || p.rate > ParticleSystem::kMaxRate) fail("particles.rate", "must be 0 to " + std::to_string(int(ParticleSystem::kMaxRate)));
        if (p.lifetime < 0 || p.lifetime > ParticleSystem::kMaxLifetime)
            fail("particles.lifetime", "must be 0 to " + std::to_string(int(ParticleSystem::kMaxLifetime)) + " seconds");
        p.reserve_pool();
    }

    void animator(Object& o, const json& j) {
        only_keys(j, "animator", {"clips", "default", "play_on_start"});
        // Clip frames are names within the sprite's atlas, so without a sprite there is nothing to
        // look them up in.
        if (!o.sprite()) fail("animator", "needs a sprite on the object");
        SpriteAnimator& a = o.add_animator();
        if (!j.contains("clips") || !j["clips"].is_array() || j["clips"].empty())
            fail("animator.clips", "expected a non-empty list of clips");
        for (const json& c : j["clips"]) {
            only_keys(c, "animator.clips", {"name", "frames", "fps", "loop"});
            SpriteAnimator::Clip clip;
            const json* name = member(c, "name");
            const json* frames = member(c, "frames");
            // A missing name or missing frames goes through kNull and fails as "expected a string"
            // or "expected a list of strings".
            clip.name = read<std::string>(name ? *name : kNull, "animator.clips.name");
            // Each name is wrapped in a temporary JSON string so that the same frame helper can
            // resolve it to an index and report an unknown one.
            for (const std::string& f : read<std::vector<std::string>>(frames ? *frames : kNull, "animator.clips.frames"))
                clip.frames.push_back(frame(o.sprite()->atlas, f, "animator.clips.frames"));
            if (c.contains("fps")) clip.fps = read<float>(c["fps"], "animator.clips.fps");
            // Also covers the default fps when the clip gives none. Zero is refused along with
            // negative values.
            if (!(clip.fps > 0 && clip.fps <= SpriteAnimator::kMaxFps))
                fail("animator.clips.fps", "must be above 0 and at most " + std::to_string(int(SpriteAnimator::kMaxFps)));
            if (c.contains("loop")) clip.loop = read<bool>(c["loop"], "animator.clips.loop");
            a.clips.push_back(std::move(clip));
        }
        if (j.contains("default")) {
            const std::string d = read<std::string>(j["default"], "animator.default");
            // -1 marks "not found" during the search. The loop does not stop at a match, so among
            // clips of the same name the last one becomes the default.
            a.default_clip = -1;
            for (std::size_t i = 0; i < a.clips.size(); ++i)
                if (a.clips[i].name == d) a.default_clip = static_cast<int>(i);
            if (a.default_clip < 0) fail("animator.default", "no clip \"" + d + "\"");
        }
        optional(j, "play_on_start", a.play_on_start, "animator");
        // Must follow the choice of default_clip and the filling of clips, since playing starts
        // from them.
        if (a.play_on_start) a.play();
    }

    // Only the shape of the calls is checked here. Whether a target exists and has the method is
    // left to check_buttons, as the target may come later in the file.
    void button(Object& o, const json& j) {
        only_keys(j, "button", {"target", "method", "enabled", "also"});
        Button& b = o.add_button();
        if (!j.contains("target") || !j.contains("method")) fail("button", "needs \"target\" and \"method\"");
        b.target = read<std::string>(j["target"], "button.target");
        b.method = read<std::string>(j["method"], "button.method");
        if (j.contains("also")) {
            if (!j["also"].is_array()) fail("button.also", "must be a list of {\"target\", \"method\"}");
            for (const json& c : j["also"]) {
                // The object test has to come first; only then can the keys be asked for.
                if (!c.is_object() || !c.contains("target") || !c.contains("method"))
                    fail("button.also", "each call needs \"target\" and \"method\"");
                only_keys(c, "button.also", {"target", "method"});
                b.also.push_back({read<std::string>(c["target"], "button.also.target"),
                                  read<std::string>(c["method"], "button.also.method")});
            }
        }
        optional(j, "enabled", b.enabled, "button");
        if (!o.collider()) fail("button", "needs a collider to be tapped");
        // The owner's name is kept beside the object because current_ will have moved on when
        // check_buttons reports an error.
        buttons_.push_back({current_, &o});
    }

    void text(Object& o, const json& j) {
        only_keys(j, "text", {"value", "id", "height", "align", "color", "order", "box"});
        Text& t = o.add_text();
        if (j.contains("value") && j.contains("id")) fail("text", "a value or an id, not both");
        if (j.contains("value")) t.value = read<std::string>(j["value"], "text.value");
        if (j.contains("id")) t.value = text_by_id(read<std::string>(j["id"], "text.id"));
        optional(j, "height", t.height, "text");
        optional(j, "align", t.align, "text");
        optional(j, "color", t.color, "text");
        optional(j, "order", t.order, "text");
        optional(j, "box", t.box, "text");
        if (!(t.box.x >= 0 && t.box.y >= 0)) fail("text.box", "a width and a height, neither below 0");
    }

    void camera(Object& o, const json& j) {
        only_keys(j, "camera", {"half_height", "clear"});
        Camera& c = o.add_camera();
        optional(j, "half_height", c.half_height, "camera");
        optional(j, "clear", c.clear, "camera");
        // Zero or a negative height is refused, whether it came from the scene or from the
        // default.
        if (c.half_height <= 0) fail("camera.half_height", "must be positive");
    }

    void behaviours(Object& o, const json& list) {
        if (!list.is_array()) fail("behaviours", "expected a list");
        ctx_.object = current_;
        if (!options_.registry) fail("behaviours", "no behaviour registry given to the loader");
        for (const json& b : list) {
            if (!b.is_object() || !b.contains("type")) fail("behaviours", "each behaviour needs a \"type\"");
            const std::string type_name = read<std::string>(b["type"], "behaviours.type");
            const BehaviourType* type = options_.registry->find(type_name);
            if (!type) fail("behaviours", "unknown behaviour \"" + type_name + "\"");
            std::unique_ptr<Behaviour> made = type->make();
            for (auto& [key, value] : b.items()) {
                if (key == "type") continue;
                const FieldSpec* f = type->find_field(key);
                const std::string where = type_name + "." + key;
                if (!f) fail(where, "unknown field");
                const std::size_t refs_before = ctx_.pending_refs.size();
                try {
                    f->set(*made, value, ctx_);
                } catch (const FieldError& e) {
                    fail(where, e.what());
                }
                for (std::size_t i = refs_before; i < ctx_.pending_refs.size(); ++i)
                    ctx_.pending_refs[i].field = where, ctx_.pending_refs[i].needs = f->needs;
                if (f->object_names) take_object_names(where, f->object_names(*made), f->name_endings);
            }
            for (const FieldSpec& f : type->fields)
                if (f.required && !b.contains(f.name)) fail(type_name + "." + f.name, "missing");
            lookups_.push_back({current_, type});
            o.attach(std::move(made));
            if (type->check) checks_.push_back({current_, type});
        }
    }

    // A list of names the behaviour looks up in its order: an empty list leaves it nothing to
    // do and a name twice would wait for ever for a part that is already in; each name, with
    // each ending, is looked for once every object exists.
    void take_object_names(const std::string& where, const std::vector<std::string>& names,
                           const std::vector<std::string>& endings) {
        if (names.empty()) fail(where, "expected at least one name");
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (std::find(names.begin(), names.begin() + i, names[i]) != names.begin() + i)
                fail(where, "\"" + names[i] + "\" is named twice");
            for (const std::string& ending : endings)
                named_lookups_.push_back({Where{current_, where}, names[i] + ending});
        }
    }

    // Comes last in build, when the world holds the whole scene. Each attached behaviour with a
    // check has its own entry, so two carriers of one type run the check twice and an error names
    // the right one.
    void run_type_checks() {
        for (auto& [name, type] : checks_)
            if (std::string why = type->check(world_); !why.empty()) throw SceneError({name, type->name}, why);
    }

    // This file's objects come before those already in the world, so a survivor with the same name
    // does not hide the new one.
    Object* named(const std::string& name) const {
        auto it = made_.find(name);
        return it != made_.end() ? it->second : world_.find(name);
    }

    // Fills in the object pointers that behaviours hold, so nothing may rely on an ObjectRef
    // before this has run. The first reference that fails ends the load.
    void resolve_refs() {
        for (auto& p : ctx_.pending_refs) {
            ObjectRef& ref = *p.ref;
            ref.object = named(ref.name);
            const std::string field = p.field.empty() ? "behaviours" : p.field;
            if (!ref.object) throw SceneError({p.owner, field}, "refers to a missing object \"" + ref.name + "\"");
            // The needs are bits and are tested one by one: 5 asks for a sprite (1) and a collider
            // (4), and lacking either is an error.
            if ((p.needs & needs_sprite) && !ref.object->sprite())
                throw SceneError({p.owner, field}, "\"" + ref.name + "\" has no sprite");
            if ((p.needs & needs_text) && !ref.object->text())
                throw SceneError({p.owner, field}, "\"" + ref.name + "\" has no text");
            if ((p.needs & needs_collider) && !ref.object->collider())
                throw SceneError({p.owner, field}, "\"" + ref.name + "\" has no collider");
        }
    }

    // Every name a behaviour of the scene looks up is in it (or survives from an earlier one).
    void check_lookups() {
        for (auto& [owner, type] : lookups_)
            for (const std::string& name : type->uses)
                if (!named(name) && !options_.registry->provided_by_earlier_scene(name))
                    throw SceneError({owner, "behaviours"},
                                     type->name + " looks up \"" + name + "\", which the scene does not hold");
        for (auto& [where, name] : named_lookups_)
            if (!named(name)) throw SceneError(where, "names \"" + name + "\", which the scene does not hold");
    }

    void check_buttons() {
        // The button pointer is valid for each entry, since an object is queued only after its
        // button has been added.
        for (auto& [name, o] : buttons_) {
            const Button& b = *o->button();
            check_call(name, b.target, b.method, "button");
            for (const Button::Call& c : b.also) check_call(name, c.target, c.method, "button.also");
        }
    }

    // A call's target is in the scene (or in the world already) with a method of that name;
    // one that survives from an earlier scene is checked when it is there.
    void check_call(const std::string& owner, const std::string& target_name, const std::string& method,
                    const std::string& field) {
        auto it = made_.find(target_name);
        Object* target = it != made_.end() ? it->second : world_.find(target_name);
        // A scene can hold buttons without any behaviour, so here the registry may be absent; then
        // a missing target is an error.
        if (!target && options_.registry && options_.registry->provided_by_earlier_scene(target_name)) return;
        if (!target) throw SceneError({owner, field + ".target"}, "no object \"" + target_name + "\"");
        bool has = false;
        // It is enough that one of the target's behaviours has the method. A target without
        // behaviours fails.
        for (auto& beh : target->behaviours())
            for (const Method& m : beh->methods()) has = has || m.name == method;
        if (!has)
            throw SceneError({owner, field + ".method"}, "\"" + target_name + "\" has no method \"" + method + "\"");
    }

    World& world_;
    const SceneLoadOptions& options_;
    FieldContext ctx_;
    std::string current_;
    std::unordered_map<std::string, Object*> made_;
    std::vector<Object*> created_;
    std::vector<std::pair<std::string, Object*>> buttons_;
    std::vector<std::pair<std::string, const BehaviourType*>> checks_;
    std::vector<std::pair<std::string, const BehaviourType*>> lookups_;  // owner, type
    std::vector<std::pair<Where, std::string>> named_lookups_;            // from name lists
};

// Leaves out the parts that are unknown. A full line reads: level.json: object "Door":
// sprite.frame: missing.
std::string describe(const std::string& label, const SceneError& e) {
    std::string out = label + ": ";
    if (!e.where.object.empty()) out += "object \"" + e.where.object + "\": ";
    if (!e.where.field.empty()) out += e.where.field + ": ";
    return out + e.what();
}

}  // namespace

SceneLoadResult load_scene_text(World& world, const std::string& text, const std::string& label,
                                const SceneLoadOptions& options) {
    json root;
    LimitedParser parser(root);
    if (!json::sax_parse(text, &parser) || !parser.error.empty())
        return {false, label + ": " + (parser.error.empty() ? "broken JSON" : parser.error)};
    Builder builder(world, options);
    world.begin_scene_build();
    try {
        builder.build(root);
    } catch (const SceneError& e) {
        builder.discard();
        world.end_scene_build();
        return {false, describe(label, e)};
    } catch (const std::exception& e) {
        builder.discard();
        world.end_scene_build();
        return {false, label + ": " + e.what()};
    }
    world.end_scene_build();
    return {true, {}};
}

SceneLoadResult load_scene_file(World& world, const std::string& path, const SceneLoadOptions& options) {
    std::string text;
    const FileRead r = read_file(path, max_scene_file_bytes, text);
    if (!r.ok()) return {false, r.error};
    return load_scene_text(world, text, path, options);
}

}  // namespace eng
