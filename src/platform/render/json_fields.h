// The field checks the atlas file and the pack index share: each failure throws a FieldError
// whose text names the field, which the reader turns into its one error line.
#pragma once

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace eng::json_fields {

using nlohmann::json;

struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline const json& at(const json& j, const char* key, const std::string& where) {
    if (!j.is_object() || !j.contains(key)) throw FieldError(where + key + ": missing");
    return j[key];
}

inline std::string shortest(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

inline double number(const json& j, const std::string& field, double lo, double hi) {
    if (!j.is_number()) throw FieldError(field + ": expected a number");
    const double v = j.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        throw FieldError(field + ": must be " + shortest(lo) + " to " + shortest(hi));
    return v;
}

inline int whole_number(const json& j, const std::string& field, int lo, int hi) {
    if (!j.is_number_integer()) throw FieldError(field + ": expected a whole number");
    return static_cast<int>(number(j, field, lo, hi));
}

// A file name beside the file that names it: never a path into another folder.
inline bool is_file_name(const json& j) {
    return j.is_string() && !j.get<std::string>().empty() && j.get<std::string>().find('/') == std::string::npos;
}

}  // namespace eng::json_fields
