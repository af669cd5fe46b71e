#include "platform/core/registry.h"

#include <algorithm>

#include "platform/render/assets.h"

namespace eng {

namespace detail {

namespace {
void need(bool ok, const char* what) {
    if (!ok) throw FieldError(std::string("expected ") + what);
}
float number(const nlohmann::json& j) {
    need(j.is_number(), "a number");
    return j.get<float>();
}
}  // namespace

void read_value(const nlohmann::json& j, bool& out) {
    need(j.is_boolean(), "true or false");
    out = j.get<bool>();
}
void read_value(const nlohmann::json& j, int& out) {
    need(j.is_number_integer(), "an integer");
    out = j.get<int>();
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
    need(j.is_array() && (j.size() == 2 || j.size() == 3), "[x, y] or [x, y, z]");
    out = {number(j[0]), number(j[1]), j.size() == 3 ? number(j[2]) : 0.0f};
}
void read_value(const nlohmann::json& j, Color& out) {
    need(j.is_array() && (j.size() == 3 || j.size() == 4), "[r, g, b] or [r, g, b, a]");
    out = {number(j[0]), number(j[1]), number(j[2]), j.size() == 4 ? number(j[3]) : 1.0f};
}
void read_value(const nlohmann::json& j, std::vector<std::string>& out) {
    need(j.is_array(), "a list of strings");
    out.clear();
    for (auto& e : j) {
        need(e.is_string(), "a list of strings");
        out.push_back(e.get<std::string>());
    }
}
void read_value(const nlohmann::json& j, SpriteRef& out, FieldContext& ctx) {
    need(j.is_string(), "\"atlas/frame\"");
    const std::string s = j.get<std::string>();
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

const BehaviourType* Registry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : types_) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace eng
