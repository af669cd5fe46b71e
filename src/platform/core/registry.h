// The behaviour types a scene file may name, with the fields a scene may set on each.
// Game code registers its types once at start-up (see the game's registry).
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/base/math.h"

namespace eng {

class Atlas;
class Assets;
class World;

// An object a scene names in a field; resolved once every object of the scene exists.
struct ObjectRef {
    std::string name;
    Object* object = nullptr;
    Object* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }
};

// A sprite frame a scene names in a field: "atlas/frame".
struct SpriteRef {
    Atlas* atlas = nullptr;
    int frame = -1;
    explicit operator bool() const { return atlas && frame >= 0; }
};

// Thrown inside the loader only; the loader turns it into one error line.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Components a referenced object must carry for the code that uses it (bits).
enum Needs : unsigned { needs_nothing = 0, needs_sprite = 1, needs_text = 2, needs_collider = 4 };

struct FieldContext {
    Assets& assets;
    std::string object;  // the object whose fields are being read
    struct PendingRef {
        ObjectRef* ref;
        std::string owner;
        std::string field;     // "Type.field", for the error line
        unsigned needs = 0;    // Needs bits
    };
    std::vector<PendingRef> pending_refs;  // resolved after all objects are created
};

struct FieldSpec {
    std::string name;
    std::function<void(Behaviour&, const nlohmann::json&, FieldContext&)> set;
    // A reference the code follows without looking: every scene carrying the behaviour
    // must set it, to an object with these components.
    bool required = false;
    unsigned needs = needs_nothing;
    FieldSpec needing(unsigned components) && {
        needs = components;
        return std::move(*this);
    }
    // A list of names of objects the behaviour looks up (see object_names below): the list as
    // read, and the endings each name is looked up with ("" for the name itself).
    std::function<const std::vector<std::string>&(const Behaviour&)> object_names;
    std::vector<std::string> name_endings;
};

namespace detail {
void read_value(const nlohmann::json& j, bool& out);
void read_value(const nlohmann::json& j, int& out);
void read_value(const nlohmann::json& j, float& out);
void read_value(const nlohmann::json& j, std::string& out);
void read_value(const nlohmann::json& j, Vec2& out);
void read_value(const nlohmann::json& j, Vec3& out);
void read_value(const nlohmann::json& j, Color& out);
void read_value(const nlohmann::json& j, std::vector<std::string>& out);
void read_value(const nlohmann::json& j, SpriteRef& out, FieldContext& ctx);
template <class T>
void read_value(const nlohmann::json& j, T& out, FieldContext&) {
    read_value(j, out);
}
inline void read_value(const nlohmann::json& j, ObjectRef& out, FieldContext& ctx) {
    read_value(j, out.name);
    ctx.pending_refs.push_back({&out, ctx.object});
}

template <class>
struct member_of;
template <class C, class T>
struct member_of<T C::*> {
    using owner = C;
    using type = T;
};
}  // namespace detail

// field<&ScrollScript::speed>("speed")
namespace detail {
template <class T>
constexpr bool is_reference_field = std::is_same_v<T, ObjectRef> || std::is_same_v<T, SpriteRef>;
}

// field<&ScrollScript::speed>("speed"); object and sprite references are required.
template <auto Member>
FieldSpec field(std::string name) {
    using Owner = typename detail::member_of<decltype(Member)>::owner;
    using Type = typename detail::member_of<decltype(Member)>::type;
    return {std::move(name),
            [](Behaviour& b, const nlohmann::json& j, FieldContext& ctx) {
                detail::read_value(j, static_cast<Owner&>(b).*Member, ctx);
            },
            detail::is_reference_field<Type>};
}

// The names of the objects a behaviour looks up, in the order it takes them, set by the scene
// ("parts": ["part1", "part2"]): required, at least one, none twice, and the scene holds each
// name with every one of `endings` ({"", "a"}: "part1" and its slot "part1a").
template <auto Member>
FieldSpec object_names(std::string name, std::vector<std::string> endings) {
    using Owner = typename detail::member_of<decltype(Member)>::owner;
    static_assert(std::is_same_v<typename detail::member_of<decltype(Member)>::type, std::vector<std::string>>);
    FieldSpec f = field<Member>(std::move(name));
    f.required = true;
    f.object_names = [](const Behaviour& b) -> const std::vector<std::string>& {
        return static_cast<const Owner&>(b).*Member;
    };
    f.name_endings = std::move(endings);
    return f;
}

struct BehaviourType {
    std::string name;
    std::function<std::unique_ptr<Behaviour>()> make;
    std::vector<FieldSpec> fields;
    // Object names the behaviour looks up; every scene that carries it must hold them.
    std::vector<std::string> uses;
    // Endings of the name of the object the behaviour sits on that it looks up too (a part's
    // drag finds the part and its slot, "part3" and "part3a": {"", "a"}). The behaviour that
    // names the part in the scene vouches for both.
    std::vector<std::string> own_name_endings;
    // A check of the built scene that a behaviour cannot do without (a clip that must end,
    // say): empty when the scene will do, else what is wrong. Runs once per carrier at load.
    std::function<std::string(const World&)> check;
    const FieldSpec* find_field(const std::string& field_name) const;
    // Whether this behaviour may look `name` up: its uses, its name lists, its own name.
    bool may_look_up(const Behaviour& b, std::string_view name) const;
};

class Registry {
public:
    template <class T>
    BehaviourType& add(std::string name, std::vector<FieldSpec> fields = {}, std::vector<std::string> uses = {}) {
        auto& t = types_[name];
        t = {name, [] { return std::make_unique<T>(); }, std::move(fields), std::move(uses)};
        by_class_.try_emplace(std::type_index(typeid(T)), &t);
        return t;
    }
    const BehaviourType* find(const std::string& name) const;
    // The registered type a behaviour was made as, or nullptr for the engine's own helpers.
    const BehaviourType* type_of(const Behaviour& b) const;
    std::vector<std::string> names() const;

    // Names that objects surviving from an earlier scene provide (the music, the ads
    // manager): a scene need not hold them itself.
    void provided_by_earlier_scenes(std::vector<std::string> names) { survivors_ = std::move(names); }
    bool provided_by_earlier_scene(const std::string& name) const;

    // The words a scene's text may name by id ("text": {"id": "for_grown_ups"}), in the
    // language the run speaks; null for an id the game lacks. Without it, no id is known.
    std::function<const char*(std::string_view id)> text_by_id;

private:
    std::unordered_map<std::string, BehaviourType> types_;
    std::unordered_map<std::type_index, const BehaviourType*> by_class_;
    std::vector<std::string> survivors_;
};

}  // namespace eng
