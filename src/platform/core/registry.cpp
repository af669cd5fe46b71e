#include "platform/core/registry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/render/assets.h"

namespace eng {

namespace detail {

namespace {
void need(bool ok, const char* what) {
    if (!ok) throw FieldError(std::string("expected ") + what);
}
// Nothing in a scene is measured in millions: a larger number is a typo or an attack, and
// would overflow the float or int it lands in.
constexpr double kLargest = 1e6;
float number(const nlohmann::json& j) {
    need(j.is_number(), "a number");
    const double v = j.get<double>();
    need(std::isfinite(v) && std::fabs(v) <= kLargest, "a number from -1000000 to 1000000");
    return static_cast<float>(v);
}
}  // namespace

void read_value(const nlohmann::json& j, bool& out) {
    need(j.is_boolean(), "true or false");
    out = j.get<bool>();
}
void read_value(const nlohmann::json& j, int& out) {
    // An integer above the signed 64-bit range must be compared as unsigned: 18446744073709551615
    // read as signed would become -1 and pass. A number written with a fraction, such as 3.0, is
    // neither kind and is refused.
    const bool in_range = j.is_number_unsigned() ? j.get<std::uint64_t>() <= kLargest
                                                 : j.is_number_integer() && std::fabs(double(j.get<std::int64_t>())) <= kLargest;
    need(in_range, "an integer from -1000000 to 1000000");
    out = static_cast<int>(j.get<std::int64_t>());
}
void read_value(const nlohmann::json& j, float& out) { out = number(j); }
void read_value(const nlohmann::json& j, std::string& out) {
    need(j.is_string(), "a string");
    out = j.get<std::string>();
}
void read_value(const nlohmann::json& j, Vec2& out) {
    need(j.is_array() && j.size() == 2, "[x, y]");
    out = {number(j[0]), number(j[1])};
}
void read_value(const nlohmann::json& j, Vec3& out) {
    // With two numbers z becomes 0. A caller for whom 0 is wrong, such as the scale of an object,
    // has to look at the array's size itself.
    need(j.is_array() && (j.size() == 2 || j.size() == 3), "[x, y] or [x, y, z]");
    out = {number(j[0]), number(j[1]), j.size() == 3 ? number(j[2]) : 0.0f};
}
void read_value(const nlohmann::json& j, Color& out) {
    need(j.is_array() && (j.size() == 3 || j.size() == 4), "[r, g, b] or [r, g, b, a]");
    out = {number(j[0]), number(j[1]), number(j[2]), j.size() == 4 ? number(j[3]) : 1.0f};
}
void read_value(const nlohmann::json& j, std::vector<std::string>& out) {
    need(j.is_array(), "a list of strings");
    // The list in the scene replaces whatever the field held by default; it does not add to it.
    out.clear();
    for (auto& e : j) {
        need(e.is_string(), "a list of strings");
        out.push_back(e.get<std::string>());
    }
}
void read_value(const nlohmann::json& j, SpriteRef& out, FieldContext& ctx) {
    need(j.is_string(), "\"atlas/frame\"");
    const std::string s = j.get<std::string>();
    // Only the first slash splits, so "ui/icons/star" means frame "icons/star" in atlas "ui".
    const auto slash = s.find('/');
    if (slash == std::string::npos) throw FieldError("expected \"atlas/frame\", got \"" + s + "\"");
    std::string why;
    Atlas* atlas = ctx.assets.atlas(s.substr(0, slash), &why);
    if (!atlas) throw FieldError(why);
    const int frame = atlas->find(s.substr(slash + 1));
    if (frame < 0) throw FieldError("unknown frame \"" + s.substr(slash + 1) + "\" in atlas \"" + atlas->name + "\"");
    out = {atlas, frame};
}

}  // namespace detail

const FieldSpec* BehaviourType::find_field(const std::string& field_name) const {
    for (auto& f : fields)
        if (f.name == field_name) return &f;
    return nullptr;
}

namespace {
bool is_name_with_ending(std::string_view name, const std::string& base, const std::vector<std::string>& endings) {
    for (const std::string& e : endings)
        if (name.size() == base.size() + e.size() && name.starts_with(base) && name.ends_with(e)) return true;
    return false;
}
}  // namespace

bool BehaviourType::may_look_up(const Behaviour& b, std::string_view name) const {
    if (std::find(uses.begin(), uses.end(), name) != uses.end()) return true;
    for (const FieldSpec& f : fields)
        if (f.object_names)
            for (const std::string& listed : f.object_names(b))
                if (is_name_with_ending(name, listed, f.name_endings)) return true;
    return is_name_with_ending(name, b.object().name(), own_name_endings);
}

const BehaviourType* Registry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

const BehaviourType* Registry::type_of(const Behaviour& b) const {
    // The match is on the exact class, so a class derived from a registered one is not found
    // through its base. If one class was added under two names, the first type registered is
    // returned, because add uses try_emplace.
    auto it = by_class_.find(std::type_index(typeid(b)));
    return it == by_class_.end() ? nullptr : it->second;
}

bool Registry::provided_by_earlier_scene(const std::string& name) const {
    return std::find(survivors_.begin(), survivors_.end(), name) != survivors_.end();
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : types_) out.push_back(n);
    // The map has no fixed order; sorting gives the same list on each call.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace eng
